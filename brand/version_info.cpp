/*
 * Parses version numbers given as text, and reads, changes and writes the binary version resource.
 * An existing resource is read into a VersionInfo, a VersionChange is laid over it, and the result
 * is serialised from scratch. Reader and writer use the same node layout: three 16-bit words, a
 * key ended by NUL, then a value and children at 4-byte boundaries. The writer nests nodes through
 * C++ scopes, so the order in which its objects are destroyed decides the lengths written.
 */
#include "version_info.h"

#include <algorithm>
#include <optional>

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
    // The padding goes in before start_ is taken, so it counts towards the parent's length and not
    // towards this node's. For text, valueLength is in characters including the NUL; for binary
    // data it is in bytes.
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
    // Whatever was written since start_, children included, belongs to the node. A child must
    // therefore be destroyed before its parent and before the next sibling begins.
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

Result<VersionText> parseVersion(const std::string& given) {
    const std::size_t first = given.find_first_not_of(" \t");
    const std::size_t last = given.find_last_not_of(" \t");
    const std::string text = first == std::string::npos ? std::string() : given.substr(first, last - first + 1);
    const auto bad = [&] {
        return failure("\"" + given + "\" is not a version: up to four numbers from 0 to 65535 separated by dots "
                       "(1.2.3.4) or by commas (1,2,3,4)");
    };
    VersionText version;
    // Zero until the first separator is met; from then on the others must be the same character.
    char separator = 0;
    std::size_t part = 0;
    std::size_t at = 0;
    for (;;) {
        if (part == 4) return bad();
        std::uint32_t value = 0;
        const std::size_t digits = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            value = value * 10 + static_cast<std::uint32_t>(text[at] - '0');
            // Testing after each digit keeps value below 655360, so a long run of digits cannot
            // overflow it.
            if (value > 65535) return bad();
            ++at;
        }
        // No digit was read, as for empty input or the second dot of "1..2".
        if (at == digits) return bad();
        version.numbers[part++] = static_cast<std::uint16_t>(value);
        std::size_t next = at;
        // Blanks before a separator are allowed in the comma form only. Once a dot was seen, a
        // blank ends the numbers: "1.2 build 7" yields 1 and 2, with the rest left to the text.
        if (separator != '.') next = text.find_first_not_of(" \t", at);
        const char found = next < text.size() ? text[next] : 0;
        if (found == '.' || found == ',') {
            if (separator && found != separator) return bad();
            if (found == '.' && next != at) return bad();
            separator = found;
            at = text.find_first_not_of(found == ',' ? " \t" : "", next + 1);
            // A separator with nothing behind it, as in "1.2.", is refused.
            if (at == std::string::npos) return bad();
            continue;
        }
        if (separator == ',') {
            // The comma form allows no suffix, so "1,2 beta" fails. Its text is rebuilt from the
            // parts given, without padding: "2, 5" becomes "2.5" although the numbers are 2, 5, 0,
            // 0.
            if (next != std::string::npos) return bad();
            version.text = std::to_string(version.numbers[0]);
            for (std::size_t i = 1; i < part; ++i) version.text += "." + std::to_string(version.numbers[i]);
            return version;
        }
        // Whatever follows the last number ("-beta", " build 7") belongs to
        // the text alone.
        version.text = text;
        return version;
    }
}

namespace {

// Reads the nodes of VS_VERSIONINFO without trusting their lengths.
class VersionReader {
public:
    explicit VersionReader(std::span<const std::uint8_t> data) : reader_(data) {}

    Result<VersionInfo> read() {
        const auto root = node(0, reader_.size());
        if (!root || root->key != u"VS_VERSION_INFO") return failure("not version information");
        VersionInfo info;
        // 52 bytes are the thirteen 32-bit fields that versionResource() writes. If the block is
        // short or lacks the signature, both versions stay 0 and the strings are still read.
        if (root->valueLength >= 52 && reader_.has(root->value, 52) && reader_.u32(root->value) == kFixedSignature) {
            info.fileVersion = numbers(reader_.u32(root->value + 8), reader_.u32(root->value + 12));
            info.productVersion = numbers(reader_.u32(root->value + 16), reader_.u32(root->value + 20));
        }
        for (const Node& child : children(*root)) {
            if (child.key != u"StringFileInfo") continue;
            const auto tables = children(child);
            if (tables.empty()) break;
            // The first table is taken whatever language its key names; versionResource() later
            // writes its strings under its own fixed key.
            for (const Node& string : children(tables.front())) {
                // The value's length counts characters with the NUL; the text
                // ends at its NUL or at the node's end.
                std::u16string value;
                for (std::size_t at = string.value; at + 2 <= string.end && reader_.u16(at); at += 2)
                    value += static_cast<char16_t>(reader_.u16(at));
                info.strings.emplace_back(string.key, std::move(value));
            }
            break;
        }
        return info;
    }

private:
    // Offsets count from the start of the data, not of the node. node() ensures that value <=
    // childrenStart <= end.
    struct Node {
        std::size_t start = 0, end = 0, value = 0, childrenStart = 0;
        std::uint16_t valueLength = 0;
        std::u16string key;
    };

    static VersionNumbers numbers(std::uint32_t high, std::uint32_t low) {
        return {static_cast<std::uint16_t>(high >> 16), static_cast<std::uint16_t>(high),
                static_cast<std::uint16_t>(low >> 16), static_cast<std::uint16_t>(low)};
    }

    // Returns nothing for a node that does not fit before limit. The caller must pass an at no
    // greater than limit, or limit - at would wrap; children() checks this before each call.
    std::optional<Node> node(std::size_t at, std::size_t limit) {
        Node n;
        n.start = at;
        const std::uint16_t length = reader_.u16(at);
        if (reader_.failed() || length < 6 || length > limit - at) return std::nullopt;
        n.end = at + length;
        n.valueLength = reader_.u16(at + 2);
        const bool text = reader_.u16(at + 4) == 1;
        std::size_t p = at + 6;
        for (; p + 2 <= n.end && reader_.u16(p); p += 2) n.key += static_cast<char16_t>(reader_.u16(p));
        // The loop ran out of room before finding the key's NUL, so the node is rejected.
        if (p + 2 > n.end) return std::nullopt;
        // For the root, the 15-character key starts at 6 and its NUL at 36, so the value begins at
        // 38 rounded up to 40. With 52 value bytes the children start at 92. Both offsets are
        // clamped to the node's end, because valueLength may claim more than is there.
        n.value = std::min<std::size_t>(alignUp(p + 2, 4), n.end);
        const std::size_t valueBytes = text ? std::size_t{n.valueLength} * 2 : n.valueLength;
        n.childrenStart = std::min<std::size_t>(alignUp(n.value + valueBytes, 4), n.end);
        return n;
    }

    std::vector<Node> children(const Node& parent) {
        std::vector<Node> list;
        // Each accepted child is at least 6 bytes long, so at moves forward and the loop ends. A
        // malformed child stops the walk, but those before it are kept.
        for (std::size_t at = parent.childrenStart; at + 6 <= parent.end;) {
            auto child = node(at, parent.end);
            if (!child) break;
            at = alignUp(child->end, 4);
            list.push_back(std::move(*child));
        }
        return list;
    }

    ByteReader reader_;
};

} // namespace

Result<VersionInfo> readVersionResource(std::span<const std::uint8_t> data) { return VersionReader(data).read(); }

// Without old information the change is applied to zero versions and an empty list. String keys
// are compared exactly, letter case included; a match keeps its place in the order, and if the
// change names a key twice the later value stands.
VersionInfo changedVersion(const std::optional<VersionInfo>& old, const VersionChange& change) {
    VersionInfo info = old.value_or(VersionInfo{});
    if (change.fileVersion) info.fileVersion = *change.fileVersion;
    if (change.productVersion) info.productVersion = *change.productVersion;
    for (const auto& string : change.strings) {
        const auto same = std::find_if(info.strings.begin(), info.strings.end(),
                                       [&](const auto& s) { return s.first == string.first; });
        if (same != info.strings.end())
            same->second = string.second;
        else
            info.strings.push_back(string);
    }
    return info;
}

Bytes versionResource(const VersionInfo& info) {
    ByteWriter out;
    {
        // This scope must close before out.take(), since the root's length is written only when
        // the node is destroyed.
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
            // The inner scope ends both nodes, table first, so that VarFileInfo becomes a sibling
            // of StringFileInfo and not its child.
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
            // The same language and code page as in the table key above: 1200 is 0x04B0.
            out.u16(0x0409);
            out.u16(1200);
        }
    }
    return out.take();
}

} // namespace brand
