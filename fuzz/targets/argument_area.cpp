// The first instance's reading of the argument area that a second instance
// wrote. Whatever the area holds: no argument holds U+0000; the arguments,
// each with its terminator, are where the area starts, followed either by a
// second terminator or by units without any terminator up to the end; and
// a list read back, when it fits, is written and read again unchanged.
#include "instance/argument_area.h"
#include "instance/instance_block.h"
#include "support/fuzz_input.h"

#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t areaSize = std::min(size, kArgumentAreaSize);
    const ArgumentList arguments = readArgumentArea(data, areaSize);

    std::u16string units;
    for (std::size_t i = 0; i + 1 < areaSize; i += 2) units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    std::u16string framed;
    for (const auto& argument : arguments) {
        const std::u16string argumentUnits = toUtf16(argument);
        FUZZ_CHECK(argumentUnits.find(u'\0') == std::u16string::npos);
        framed += argumentUnits;
        framed += u'\0';
    }
    FUZZ_CHECK(units.compare(0, framed.size(), framed) == 0);
    const std::u16string rest = units.substr(framed.size());
    const bool stoppedAtSecondTerminator = !rest.empty() && rest[0] == u'\0' && !arguments.empty();
    FUZZ_CHECK(stoppedAtSecondTerminator || rest.find(u'\0') == std::u16string::npos);

    if (!arguments.empty() && argumentsFitArea(arguments)) {
        std::vector<std::uint8_t> area(kArgumentAreaSize, 0);
        writeArgumentArea(area.data(), arguments);
        FUZZ_CHECK(readArgumentArea(area.data(), area.size()) == arguments);
    }
    return 0;
}
