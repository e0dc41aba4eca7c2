#pragma once
// The resource tree of an executable, type / name / language as Microsoft's
// PE format lays it out in the resource section, read from an image and
// written into a new section.

#include "bytes.h"
#include "pe_image.h"
#include "result.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace brand {

inline constexpr std::uint32_t kIconType = 3;
inline constexpr std::uint32_t kDialogType = 5;
inline constexpr std::uint32_t kStringType = 6;
inline constexpr std::uint32_t kRcDataType = 10;
inline constexpr std::uint32_t kGroupIconType = 14;
inline constexpr std::uint32_t kVersionType = 16;
inline constexpr std::uint32_t kManifestType = 24;

// An entry's identifier: a number, or a name (stored in upper case by the
// resource compilers).
using ResourceKey = std::variant<std::uint32_t, std::u16string>;

// The fields every directory table begins with.
struct DirectoryInfo {
    std::uint32_t characteristics = 0;
    std::uint32_t timeDateStamp = 0;
    std::uint16_t majorVersion = 0;
    std::uint16_t minorVersion = 0;
};

struct ResourceData {
    ResourceKey language;
    Bytes data;
    std::uint32_t codePage = 0;
};

struct ResourceName {
    ResourceKey key;
    DirectoryInfo info;
    std::vector<ResourceData> languages;
};

struct ResourceType {
    ResourceKey key;
    DirectoryInfo info;
    std::vector<ResourceName> names;
};

struct ResourceTree {
    DirectoryInfo info;
    std::vector<ResourceType> types;

    [[nodiscard]] ResourceType* type(std::uint32_t id);
    [[nodiscard]] const ResourceType* type(std::uint32_t id) const;
    [[nodiscard]] ResourceName* find(std::uint32_t typeId, std::uint32_t id);
    [[nodiscard]] const ResourceName* find(std::uint32_t typeId, std::uint32_t id) const;
    // Sets the resource's data in one language, adding the type, name or
    // language where missing.
    void set(std::uint32_t typeId, std::uint32_t id, std::uint16_t language, Bytes data);
    // Removes the resource in every language; a type left empty goes too.
    void remove(std::uint32_t typeId, std::uint32_t id);
};

// The tree the image's resource directory describes. Fails for a tree that
// leaves its section, is deeper than three levels, shares a directory, or
// whose data lie outside the image or overlap.
[[nodiscard]] Result<ResourceTree> readResourceTree(const PeImage& image);

// The tree as the contents of a resource section placed at the address:
// directory tables, names, data entries, then the data. Entries are sorted
// as the loader searches them: names first, in upper-case order, then
// numbers in ascending order.
[[nodiscard]] Bytes writeResourceSection(const ResourceTree& tree, std::uint32_t sectionRva);

} // namespace brand
