// Text the VM hands back (stack traces) is modified UTF-8; the launcher's
// own text becomes UTF-16 code units for Java strings, and modified UTF-8
// for names it hands the VM. The input is read both ways: as bytes from the
// VM, and as UTF-16 units to encode.
#include "support/fuzz_input.h"
#include "vmhost/java_text.h"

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
    FUZZ_CHECK(toUtf16(fromModifiedUtf8(toModifiedUtf8(text))) == units);
    FUZZ_CHECK(fromUtf16LittleEndian(bytes) == text);
    return 0;
}
