#include "version_info.h"

namespace brand {

namespace {

constexpr std::uint32_t kFixedSignature = 0xFEEF04BD;
constexpr std::uint32_t kFixedStructureVersion = 0x00010000;
constexpr std::uint32_t kFileFlagsMask = 0x3F;  // VS_FFI_FILEFLAGSMASK
constexpr std::uint32_t kOsNtWindows32 = 0x00040004;
constexpr std::uint32_t kApplication = 1;  // VFT_APP

// One node: wLength, wValueLength, wType, the key, padding, the value,
// padding, the children. The length is filled in when the node ends.
class Node {
public:
    Node(ByteWriter& out, const std::u16string& key, std::uint16_t valueLength, bool text) : out_(out) {
        out_.align(4);
        start_ = out_.size();
        out_.u16(0);
        out_.u16(valueLength);
        out_.u16(text ? 1 : 0);
        for (const char16_t unit : key) out_.u16(unit);
        out_.u16(0);
        out_.align(4);
    }
    ~Node() { out_.patchU16(start_, static_cast<std::uint16_t>(out_.size() - start_)); }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

private:
    ByteWriter& out_;
    std::size_t start_ = 0;
};

std::uint32_t high(const VersionNumbers& v) { return (std::uint32_t{v[0]} << 16) | v[1]; }
std::uint32_t low(const VersionNumbers& v) { return (std::uint32_t{v[2]} << 16) | v[3]; }

} // namespace

Result<VersionNumbers> parseVersionNumbers(const std::string& text) {
    VersionNumbers numbers{};
    std::size_t part = 0;
    std::size_t at = 0;
    const auto bad = [&] { return failure("\"" + text + "\" is not a version: up to four numbers from 0 to 65535 separated by dots"); };
    for (;;) {
        if (part == 4) return bad();
        std::uint32_t value = 0;
        const std::size_t first = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            value = value * 10 + static_cast<std::uint32_t>(text[at] - '0');
            if (value > 65535) return bad();
            ++at;
        }
        if (at == first) return bad();
        numbers[part++] = static_cast<std::uint16_t>(value);
        if (at < text.size() && text[at] == '.') {
            ++at;
            continue;
        }
        // Whatever follows the last number ("-beta", " build 7") belongs to
        // the text alone.
        return numbers;
    }
}

Bytes versionResource(const VersionInfo& info) {
    ByteWriter out;
    {
        Node root(out, u"VS_VERSION_INFO", 52, false);
        out.u32(kFixedSignature);
        out.u32(kFixedStructureVersion);
        out.u32(high(info.fileVersion));
        out.u32(low(info.fileVersion));
        out.u32(high(info.productVersion));
        out.u32(low(info.productVersion));
        out.u32(kFileFlagsMask);
        out.u32(0);
        out.u32(kOsNtWindows32);
        out.u32(kApplication);
        out.u32(0);
        out.u32(0);
        out.u32(0);
        {
            Node stringFileInfo(out, u"StringFileInfo", 0, true);
            Node table(out, u"040904B0", 0, true);
            for (const auto& [key, value] : info.strings) {
                Node string(out, key, static_cast<std::uint16_t>(value.size() + 1), true);
                for (const char16_t unit : value) out.u16(unit);
                out.u16(0);
            }
        }
        {
            Node varFileInfo(out, u"VarFileInfo", 0, true);
            Node translation(out, u"Translation", 4, false);
            out.u16(0x0409);
            out.u16(1200);
        }
    }
    return out.take();
}

} // namespace brand
