#pragma once
// Resources of the launcher's own module.

#include <string>

namespace platform {

// The string of the string table with this id, in the language that the
// resource lookup chooses for the calling thread (FindResourceW on the block
// that holds the id, as LoadStringW does). Whole, whatever its length; empty
// when the id is missing.
[[nodiscard]] std::wstring loadCatalogueString(unsigned id);

} // namespace platform
