#pragma once
// How a second instance's arguments travel in the argument area: UTF-16 code
// units, each argument followed by one U+0000, one more U+0000 after the last.

#include "core/arguments.h"

#include <cstddef>
#include <cstdint>

// The bytes the arguments take: 2 per code unit and 2 per terminator of each
// argument, plus 2 for the closing terminator.
[[nodiscard]] std::size_t forwardedArgumentBytes(const ArgumentList& arguments);

// Whether they fit into the part of the area a second instance writes.
[[nodiscard]] bool argumentsFitArea(const ArgumentList& arguments);

// Zeroes the first kWritableArgumentBytes of the area and writes the
// arguments from its start. Arguments that do not fit are cut at the limit.
void writeArgumentArea(std::uint8_t* area, const ArgumentList& arguments);

// The arguments as the first instance reads them back. Going through the
// units from the start: a unit other than U+0000 extends the current
// argument; at a U+0000 the current argument (possibly empty) is added, and
// the reading stops when the next unit is U+0000 too. An argument still open
// at the end of the area is not added. So no arguments read as one empty
// one, and an empty argument ends the list.
[[nodiscard]] ArgumentList readArgumentArea(const std::uint8_t* area, std::size_t size);
