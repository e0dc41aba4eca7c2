// The architecture check of a JVM library: is the file a PE image for 32-bit
// x86? The input is the whole file; libFuzzer hands it in a buffer of exactly
// its size, so AddressSanitizer sees any read past the end.
#include "discovery/jvm_library.h"
#include "support/fuzz_input.h"

#include <cstring>

namespace {

std::uint32_t littleEndian(const std::uint8_t* at, std::size_t bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = bytes; i-- > 0;) value = (value << 8) | at[i];
    return value;
}

// The rule in its plainest form: a DOS header, e_lfanew pointing at the
// signature and a whole file header inside the file, Machine 0x014C.
bool isI386ByTheRule(const std::uint8_t* data, std::size_t size) {
    if (size < 64 || data[0] != 'M' || data[1] != 'Z') return false;
    const std::uint64_t offset = littleEndian(data + 0x3C, 4);
    if (offset + 24 > size) return false;
    return std::memcmp(data + offset, "PE\0\0", 4) == 0 && littleEndian(data + offset + 4, 2) == 0x014C;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const bool verdict = isI386Image(data, size);
    FUZZ_CHECK(verdict == isI386ByTheRule(data, size));
    // A file cut anywhere before the end of its file header is no image.
    if (verdict) {
        const std::size_t headersEnd = littleEndian(data + 0x3C, 4) + 24;
        const std::size_t shortest = headersEnd > 64 ? headersEnd : 64;
        FUZZ_CHECK(!isI386Image(data, shortest - 1));
        FUZZ_CHECK(isI386Image(data, shortest));
    }
    return 0;
}
