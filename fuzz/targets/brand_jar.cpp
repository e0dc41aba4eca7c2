// The branding tool's check of the jar it appends. Input: the file. Rules: a
// jar it accepts begins with a local header and ends with its end record;
// behind an image it keeps its size, and its bytes unless it is a Zip64 one.
#include "jar_file.h"
#include "support/fuzz_input.h"

#include <algorithm>

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto summary = brand::checkJar(std::span(data, size));
    if (!summary) return 0;
    FUZZ_CHECK(summary->entries > 0);
    FUZZ_CHECK(size >= 26 && std::memcmp(data, "PK\3\4", 4) == 0);
    const auto behind = brand::jarBehindImage(std::span(data, size), 0x4000);
    FUZZ_CHECK(behind.size() == size);
    static constexpr std::uint8_t kZip64Locator[] = {'P', 'K', 6, 7};
    if (std::search(data, data + size, kZip64Locator, kZip64Locator + 4) == data + size)
        FUZZ_CHECK(std::equal(behind.begin(), behind.end(), data));
    return 0;
}
