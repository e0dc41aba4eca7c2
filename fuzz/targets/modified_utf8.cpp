// Text the VM hands back (stack traces) is modified UTF-8; the launcher's
// own text becomes UTF-16 code units for Java strings. The input is read
// both ways: as bytes from the VM, and as UTF-16 units to encode.
#include "support/fuzz_input.h"
#include "vmhost/java_text.h"

namespace {

// Modified UTF-8 as the VM writes it: each UTF-16 unit in one to three
// bytes, U+0000 as C0 80, surrogates one by one.
std::string modifiedUtf8Of(const std::u16string& units) {
    std::string bytes;
    for (const char16_t unit : units) {
        const std::uint32_t c = unit;
        if (c != 0 && c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c < 0x800) {
            bytes += static_cast<char>(0xC0 | (c >> 6));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            bytes += static_cast<char>(0xE0 | (c >> 12));
            bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Any bytes decode, to no more units than there are bytes.
    const std::wstring decoded = fromModifiedUtf8(bytes);
    FUZZ_CHECK(toUtf16(decoded).size() <= size);

    // UTF-16 units survive the trip through wide text and through the VM's
    // encoding, unpaired surrogates included.
    std::u16string units;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        units += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    const std::wstring text = fromUtf16(units);
    FUZZ_CHECK(toUtf16(text) == units);
    FUZZ_CHECK(toUtf16(fromModifiedUtf8(modifiedUtf8Of(units))) == units);
    FUZZ_CHECK(fromUtf16LittleEndian(bytes) == text);
    return 0;
}
