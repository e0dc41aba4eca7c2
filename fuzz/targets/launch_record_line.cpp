// The launch record writes outside text (settings values, paths, arguments)
// into its lines. Whatever the text, its line stays one line of UTF-8, the
// value is one quoted field, and reading the field back gives the text.
#include "core/launch_record.h"
#include "support/fuzz_input.h"

namespace {

// Decodes one UTF-8 sequence at bytes[at]; false for a malformed one.
bool nextCodePoint(const std::string& bytes, std::size_t& at, char32_t& code) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(at);
    std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || at + length > bytes.size()) return false;
    code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) return false;
        code = (code << 6) | (byte(at + k) & 0x3F);
    }
    at += length;
    return true;
}

// "<U+XXXX>" at bytes[at - 1]: four upper-case hex digits between the marks.
bool isEscape(const std::string& bytes, std::size_t at, std::size_t end) {
    if (at + 7 > end || bytes.compare(at, 2, "U+") != 0 || bytes[at + 6] != '>') return false;
    for (std::size_t k = at + 2; k < at + 6; ++k)
        if (!((bytes[k] >= '0' && bytes[k] <= '9') || (bytes[k] >= 'A' && bytes[k] <= 'F'))) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring text = fuzz::utf16Text(data, size);
    const std::string line = formatRecordLine(1.5, "setting", {{"value", text}});
    const std::string start = "1.5 setting: value=\"";
    FUZZ_CHECK(line.compare(0, start.size(), start) == 0);
    FUZZ_CHECK(line.back() == '"');

    // Read the field back: a doubled quote is one quote, <U+XXXX> one
    // character; any other quote could only end the field.
    std::u32string read;
    std::size_t at = start.size();
    const std::size_t end = line.size() - 1;
    while (at < end) {
        char32_t code = 0;
        FUZZ_CHECK(nextCodePoint(line, at, code));
        FUZZ_CHECK(code >= 0x20 && code != 0x7F);  // nothing breaks the line
        if (code == U'"') {
            FUZZ_CHECK(at < end && line[at] == '"');
            ++at;
        } else if (code == U'<' && isEscape(line, at, end)) {
            code = static_cast<char32_t>(std::stoul(line.substr(at + 2, 4), nullptr, 16));
            at += 7;
        }
        read += code;
    }

    // Every character of the text, a control character or an unpaired
    // surrogate included, comes back; only a "<U+XXXX>" the text held itself
    // reads as the character it names.
    std::u32string expected;
    forEachCodePoint(text, [&](char32_t code, bool) { expected += code; });
    if (text.find(L"<U+") == std::wstring::npos) FUZZ_CHECK(read == expected);
    FUZZ_CHECK(read.size() <= expected.size());
    return 0;
}
