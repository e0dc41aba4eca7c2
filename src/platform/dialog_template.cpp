// The walk through a DLGTEMPLATEEX, the same on every build; only loading
// the template is the platform's.
#include "platform/dialog_template.h"

#include <cstdint>
#include <optional>

namespace platform {

namespace {

constexpr std::uint32_t kSetFont = 0x40;  // DS_SETFONT, part of DS_SHELLFONT

// Little-endian reads that fail, and stay failed, at the end of the bytes.
class TemplateReader {
public:
    explicit TemplateReader(std::string_view bytes) : bytes_(bytes) {}

    [[nodiscard]] bool failed() const { return failed_; }

    std::uint32_t read(std::size_t size) {
        std::uint32_t value = 0;
        if (fits(size))
            for (std::size_t i = 0; i < size; ++i)
                value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[position_ + i])) << (8 * i);
        skip(size);
        return value;
    }
    std::uint16_t word() { return static_cast<std::uint16_t>(read(2)); }
    void skip(std::size_t size) {
        if (fits(size))
            position_ += size;
        else
            failed_ = true;
    }
    // A text ended by U+0000.
    std::wstring text() {
        std::wstring out;
        for (std::uint16_t unit = word(); !failed_ && unit != 0; unit = word()) out += static_cast<wchar_t>(unit);
        return out;
    }
    // A text, or nullopt for 0xFFFF and the ordinal that follows it.
    std::optional<std::wstring> textOrOrdinal() {
        if (fits(2) && bytes_[position_] == '\xFF' && bytes_[position_ + 1] == '\xFF') {
            skip(4);
            return std::nullopt;
        }
        return text();
    }
    // Items begin on a DWORD boundary of the template.
    void alignToDword() { skip((4 - position_ % 4) % 4); }

private:
    [[nodiscard]] bool fits(std::size_t size) const { return !failed_ && size <= bytes_.size() - position_; }

    std::string_view bytes_;
    std::size_t position_ = 0;
    bool failed_ = false;
};

} // namespace

std::wstring dialogControlText(std::string_view dialogTemplate, int controlId) {
    TemplateReader reader(dialogTemplate);
    const std::uint16_t version = reader.word();
    const std::uint16_t signature = reader.word();
    if (reader.failed() || version != 1 || signature != 0xFFFF) return {};
    reader.skip(8);  // help id, extended style
    const std::uint32_t style = reader.read(4);
    const std::uint16_t items = reader.word();
    reader.skip(8);  // x, y, cx, cy
    (void)reader.textOrOrdinal();  // menu
    (void)reader.textOrOrdinal();  // window class
    (void)reader.text();           // caption
    if (style & kSetFont) {
        reader.skip(6);  // point size, weight, italic, character set
        (void)reader.text();
    }
    for (std::uint16_t item = 0; item < items && !reader.failed(); ++item) {
        reader.alignToDword();
        reader.skip(20);  // help id, extended style, style, x, y, cx, cy
        const auto id = static_cast<std::int32_t>(reader.read(4));
        (void)reader.textOrOrdinal();  // window class
        const std::optional<std::wstring> text = reader.textOrOrdinal();
        reader.skip(reader.word());  // creation data
        if (reader.failed()) return {};
        if (id == controlId) return text.value_or(std::wstring());
    }
    return {};
}

} // namespace platform
