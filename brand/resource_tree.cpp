/*
 * Reads an executable's resources into a ResourceTree of types, names and languages, edits that
 * tree by numeric id, and lays it out again as a section. readResourceTree finds the section data
 * and hands it to a TreeReader, which copies everything, so the tree does not depend on the image
 * afterwards. writeResourceSection runs a SectionWriter, which holds pointers into the tree, so
 * the tree must not change meanwhile. Lookups and edits match numbers only; entries with text keys
 * are read and written but never found by id.
 */
#include "resource_tree.h"

#include "text.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace brand {

namespace {

// In an entry's first field this bit marks the offset of a name string, in its second field the
// offset of a further directory.
constexpr std::uint32_t kHighBit = 0x80000000;
constexpr std::size_t kDirectoryHeaderSize = 16;
constexpr std::size_t kEntrySize = 8;
constexpr std::size_t kDataEntrySize = 16;

bool isId(const ResourceKey& key, std::uint32_t id) {
    return std::holds_alternative<std::uint32_t>(key) && std::get<std::uint32_t>(key) == id;
}

// Used for one tree: visited_ and the two byte counts run on over all directories, so their limits
// hold for the tree as a whole. Directory and string offsets count from the start of section_.
class TreeReader {
public:
    TreeReader(const PeImage& image, std::span<const std::uint8_t> section)
        : image_(image), section_(section), reader_(section) {}

    // Three nested loops, one for each level, instead of recursion, so the depth is fixed whatever
    // the data says.
    Result<ResourceTree> read() {
        ResourceTree tree;
        std::vector<std::pair<ResourceKey, std::uint32_t>> types;
        if (auto error = directory(0, tree.info, types)) return *error;
        for (const auto& [typeKey, typeOffset] : types) {
            ResourceType type{typeKey, {}, {}};
            std::vector<std::pair<ResourceKey, std::uint32_t>> names;
            // The two upper levels must lead to directories: 0x80000030 is the directory at 0x30,
            // while a plain 0x30 would be a data entry.
            if (!(typeOffset & kHighBit)) return failure("resource data where a resource type's directory belongs");
            if (auto error = directory(typeOffset & ~kHighBit, type.info, names)) return *error;
            for (const auto& [nameKey, nameOffset] : names) {
                ResourceName name{nameKey, {}, {}};
                std::vector<std::pair<ResourceKey, std::uint32_t>> languages;
                if (!(nameOffset & kHighBit)) return failure("resource data where a resource's directory belongs");
                if (auto error = directory(nameOffset & ~kHighBit, name.info, languages)) return *error;
                for (const auto& [languageKey, dataOffset] : languages) {
                    if (dataOffset & kHighBit) return failure("a resource tree deeper than three levels");
                    auto data = leaf(dataOffset);
                    if (!data) return data.failure();
                    // leaf does not know under which entry it was reached and returns language 0,
                    // so the real key is set here.
                    data->language = languageKey;
                    name.languages.push_back(std::move(*data));
                }
                type.names.push_back(std::move(name));
            }
            tree.types.push_back(std::move(type));
        }
        return tree;
    }

private:
    // Reads one directory table; nullopt when it is sound.
    std::optional<Failure> directory(std::uint32_t offset, DirectoryInfo& info,
                                     std::vector<std::pair<ResourceKey, std::uint32_t>>& entries) {
        // Refuses loops as well as directories shared by two entries, either of which would make
        // the tree larger than its tables.
        if (!visited_.insert(offset).second) return failure("a resource directory used twice");
        if (!reader_.has(offset, kDirectoryHeaderSize)) return failure("a resource directory outside its section");
        info.characteristics = reader_.u32(offset);
        info.timeDateStamp = reader_.u32(offset + 4);
        info.majorVersion = reader_.u16(offset + 8);
        info.minorVersion = reader_.u16(offset + 10);
        // The header counts named and numbered entries apart. Two 16-bit counts can add up to
        // 131070, so the sum needs a wider type.
        const std::size_t count = std::size_t{reader_.u16(offset + 12)} + reader_.u16(offset + 14);
        if (!reader_.has(offset + kDirectoryHeaderSize, count * kEntrySize))
            return failure("resource directory entries outside their section");
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = offset + kDirectoryHeaderSize + i * kEntrySize;
            const std::uint32_t name = reader_.u32(at);
            const std::uint32_t target = reader_.u32(at + 4);
            ResourceKey key = name;
            // The bit decides whether the key is text, not the entry's place among the named ones,
            // so a table in another order is read too.
            if (name & kHighBit) {
                auto text = string(name & ~kHighBit);
                if (!text) return text.failure();
                key = std::move(*text);
            }
            entries.emplace_back(std::move(key), target);
        }
        // Sorted, equal keys are neighbours.
        std::vector<const ResourceKey*> keys;
        // Pointers spare copying the names and leave entries in file order. They stay valid
        // because entries no longer grows.
        keys.reserve(entries.size());
        for (const auto& entry : entries) keys.push_back(&entry.first);
        // Text is compared unit by unit here, so names that differ only in case are two entries.
        std::sort(keys.begin(), keys.end(), [](const ResourceKey* a, const ResourceKey* b) { return *a < *b; });
        if (std::adjacent_find(keys.begin(), keys.end(), [](const ResourceKey* a, const ResourceKey* b) { return *a == *b; }) !=
            keys.end())
            return failure("a resource directory that lists an entry twice");
        return std::nullopt;
    }

    // A name is a 16-bit count of UTF-16 units followed by the units, with no terminator: 4 units
    // take 10 bytes.
    Result<std::u16string> string(std::uint32_t offset) {
        const std::uint16_t length = reader_.u16(offset);
        const auto units = reader_.bytes(std::size_t{offset} + 2, std::size_t{length} * 2);
        // One test for both reads above, as the reader remembers a failure.
        if (reader_.failed()) return failure("a resource name outside its section");
        // The names of a tree that a resource compiler wrote are together never
        // larger than their section: this bounds what a crafted tree, whose
        // entries all name one long string, makes us copy.
        nameBytes_ += 2 + std::size_t{length} * 2;
        if (nameBytes_ > section_.size()) return failure("resource names that use more than their section");
        return fromUtf16LittleEndian(units);
    }

    Result<ResourceData> leaf(std::uint32_t offset) {
        if (!reader_.has(offset, kDataEntrySize)) return failure("a resource data entry outside its section");
        const std::uint32_t rva = reader_.u32(offset);
        const std::uint32_t size = reader_.u32(offset + 4);
        const std::uint32_t codePage = reader_.u32(offset + 8);
        // Unlike the other offsets in the tree this is an address in the image, so the data may
        // lie in another section than the directory.
        auto bytes = image_.bytesAtRva(rva, size);
        if (!bytes) return bytes.failure("resource data");
        // Data of sound trees do not overlap, so together they are never
        // larger than the file: this bounds what a crafted tree can make us copy.
        dataBytes_ += size;
        if (dataBytes_ > image_.file().size()) return failure("resource data used more than once");
        return ResourceData{std::uint32_t{0}, Bytes(bytes->begin(), bytes->end()), codePage};
    }

    const PeImage& image_;
    std::span<const std::uint8_t> section_;
    ByteReader reader_;
    std::set<std::uint32_t> visited_;
    std::uint64_t dataBytes_ = 0;
    std::uint64_t nameBytes_ = 0;
};

// Names first, in the order of their upper-case units, then numbers.
bool keyLess(const ResourceKey& a, const ResourceKey& b) {
    const bool aName = std::holds_alternative<std::u16string>(a);
    const bool bName = std::holds_alternative<std::u16string>(b);
    // When just one of the two is a name, that one comes first.
    if (aName != bName) return aName;
    if (!aName) return std::get<std::uint32_t>(a) < std::get<std::uint32_t>(b);
    const auto& x = std::get<std::u16string>(a);
    const auto& y = std::get<std::u16string>(b);
    // Keys that differ only in ASCII case are equal in this order; the stable sorts below then
    // leave them in the tree's order.
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                        [](char16_t p, char16_t q) { return upperAscii(p) < upperAscii(q); });
}

// Sorts pointers, so the tree keeps its own order. They are valid only while items does not
// change.
template <class T>
std::vector<const T*> sortedByKey(const std::vector<T>& items) {
    std::vector<const T*> sorted;
    for (const auto& item : items) sorted.push_back(&item);
    std::stable_sort(sorted.begin(), sorted.end(), [](const T* a, const T* b) { return keyLess(a->key, b->key); });
    return sorted;
}

// The same for the lowest level, whose key is called language and not key.
std::vector<const ResourceData*> sortedLanguages(const std::vector<ResourceData>& items) {
    std::vector<const ResourceData*> sorted;
    for (const auto& item : items) sorted.push_back(&item);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ResourceData* a, const ResourceData* b) { return keyLess(a->language, b->language); });
    return sorted;
}

std::size_t namedCount(const std::vector<const ResourceKey*>& keys) {
    return static_cast<std::size_t>(std::count_if(keys.begin(), keys.end(), [](const ResourceKey* key) {
        return std::holds_alternative<std::u16string>(*key);
    }));
}

// Lays the section out in two passes: sizes first, so that every offset is
// known when the tables are written.
class SectionWriter {
public:
    // For one write only: the plan and the output pile up in the members. rva is the address the
    // section will be loaded at, and the data addresses are right for no other.
    SectionWriter(const ResourceTree& tree, std::uint32_t rva) : tree_(tree), rva_(rva) {}

    // Must put everything out in the order and with the alignment that plan assumed: root, types,
    // names, strings, data entries, data. The offsets are not compared with the output, so a
    // change in one needs the same change in the other.
    Bytes write() {
        plan();
        writeDirectory(tree_.info, typeKeys(), typeTargets());
        for (const auto* type : types_) {
            std::vector<const ResourceKey*> keys;
            std::vector<std::uint32_t> targets;
            for (const auto* name : names_.at(type)) {
                keys.push_back(&name->key);
                targets.push_back(kHighBit | directoryOffsets_.at(name));
            }
            writeDirectory(type->info, keys, targets);
        }
        // A second walk over the types, because plan places all tables of the second level before
        // the first one of the third.
        for (const auto* type : types_) {
            for (const auto* name : names_.at(type)) {
                std::vector<const ResourceKey*> keys;
                std::vector<std::uint32_t> targets;
                for (const auto* data : languages_.at(name)) {
                    keys.push_back(&data->language);
                    // No high bit here, as these entries lead to data and not to a directory.
                    targets.push_back(dataEntryOffsets_.at(data));
                }
                writeDirectory(name->info, keys, targets);
            }
        }
        for (const auto& text : stringOrder_) {
            out_.u16(static_cast<std::uint16_t>(text->size()));
            for (const char16_t unit : *text) out_.u16(unit);
        }
        out_.align(8);
        for (const auto* data : dataOrder_) {
            // A data entry holds an address, not an offset in the section: data at 0x1A0 in a
            // section at 0x5000 gets 0x51A0.
            out_.u32(rva_ + dataOffsets_.at(data));
            out_.u32(static_cast<std::uint32_t>(data->data.size()));
            out_.u32(data->codePage);
            out_.u32(0);
        }
        for (const auto* data : dataOrder_) {
            // Aligned before each block and not after the last, so the section ends with the last
            // byte of data.
            out_.align(8);
            out_.append(data->data);
        }
        return out_.take();
    }

private:
    // Sorts the tree, leaving out types without names and names without languages, and then gives
    // every part its offset by counting on from the root table.
    void plan() {
        for (const auto* type : sortedByKey(tree_.types)) {
            if (type->names.empty()) continue;
            types_.push_back(type);
            auto& names = names_[type];
            for (const auto* name : sortedByKey(type->names)) {
                if (name->languages.empty()) continue;
                names.push_back(name);
                languages_[name] = sortedLanguages(name->languages);
            }
        }
        // One type, name and language, all numbers, with 10 bytes of data: three tables of 24
        // bytes at 0, 24 and 48, the data entry at 72, the data at 88, 98 bytes in all.
        std::size_t offset = tableSize(types_.size());
        for (const auto* type : types_) {
            directoryOffsets_[type] = static_cast<std::uint32_t>(offset);
            offset += tableSize(names_.at(type).size());
        }
        for (const auto* type : types_)
            for (const auto* name : names_.at(type)) {
                directoryOffsets_[name] = static_cast<std::uint32_t>(offset);
                offset += tableSize(languages_.at(name).size());
            }
        const auto addString = [&](const ResourceKey& key) {
            if (!std::holds_alternative<std::u16string>(key)) return;
            const auto* text = &std::get<std::u16string>(key);
            // Keyed by the string's address in the tree, not by its text, so the same name under
            // two types is stored twice.
            stringOffsets_[text] = static_cast<std::uint32_t>(offset);
            stringOrder_.push_back(text);
            offset += 2 + 2 * text->size();
        };
        for (const auto* type : types_) {
            addString(type->key);
            for (const auto* name : names_.at(type)) {
                addString(name->key);
                for (const auto* data : languages_.at(name)) addString(data->language);
            }
        }
        // Strings may end anywhere: with one name of 4 units after tables ending at 72 they end at
        // 82, and the data entries start at 88.
        offset = alignUp(offset, 8);
        for (const auto* type : types_)
            for (const auto* name : names_.at(type))
                for (const auto* data : languages_.at(name)) {
                    dataEntryOffsets_[data] = static_cast<std::uint32_t>(offset);
                    // The order is kept in a vector because the maps are sorted by pointer, which
                    // says nothing about the layout.
                    dataOrder_.push_back(data);
                    offset += kDataEntrySize;
                }
        for (const auto* data : dataOrder_) {
            offset = alignUp(offset, 8);
            dataOffsets_[data] = static_cast<std::uint32_t>(offset);
            offset += data->data.size();
        }
    }

    static std::size_t tableSize(std::size_t entries) { return kDirectoryHeaderSize + entries * kEntrySize; }

    std::vector<const ResourceKey*> typeKeys() const {
        std::vector<const ResourceKey*> keys;
        for (const auto* type : types_) keys.push_back(&type->key);
        return keys;
    }
    // Goes through types_ in the same order as typeKeys, since writeDirectory pairs keys and
    // targets by index.
    std::vector<std::uint32_t> typeTargets() const {
        std::vector<std::uint32_t> targets;
        for (const auto* type : types_) targets.push_back(kHighBit | directoryOffsets_.at(type));
        return targets;
    }

    // Expects keys already sorted with names first: the table only tells how many names there are,
    // not which entries they are.
    void writeDirectory(const DirectoryInfo& info, const std::vector<const ResourceKey*>& keys,
                        const std::vector<std::uint32_t>& targets) {
        out_.u32(info.characteristics);
        out_.u32(info.timeDateStamp);
        out_.u16(info.majorVersion);
        out_.u16(info.minorVersion);
        const std::size_t named = namedCount(keys);
        out_.u16(static_cast<std::uint16_t>(named));
        out_.u16(static_cast<std::uint16_t>(keys.size() - named));
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // Finds the offset by address, so keys must point at the tree's own keys; a copy of
            // the text would not be found and at would throw.
            if (std::holds_alternative<std::u16string>(*keys[i]))
                out_.u32(kHighBit | stringOffsets_.at(&std::get<std::u16string>(*keys[i])));
            else
                out_.u32(std::get<std::uint32_t>(*keys[i]));
            out_.u32(targets[i]);
        }
    }

    const ResourceTree& tree_;
    std::uint32_t rva_;
    ByteWriter out_;
    std::vector<const ResourceType*> types_;
    std::map<const ResourceType*, std::vector<const ResourceName*>> names_;
    std::map<const ResourceName*, std::vector<const ResourceData*>> languages_;
    // Holds types and names together, hence the untyped pointer.
    std::map<const void*, std::uint32_t> directoryOffsets_;
    std::map<const std::u16string*, std::uint32_t> stringOffsets_;
    std::vector<const std::u16string*> stringOrder_;
    std::map<const ResourceData*, std::uint32_t> dataEntryOffsets_;
    std::map<const ResourceData*, std::uint32_t> dataOffsets_;
    std::vector<const ResourceData*> dataOrder_;
};

} // namespace

// The first match, or null. The pointer leads into types and is no longer valid once types are
// added or removed.
ResourceType* ResourceTree::type(std::uint32_t id) {
    for (auto& candidate : types)
        if (isId(candidate.key, id)) return &candidate;
    return nullptr;
}

// The cast only lends the other overload, which changes nothing.
const ResourceType* ResourceTree::type(std::uint32_t id) const { return const_cast<ResourceTree*>(this)->type(id); }

ResourceName* ResourceTree::find(std::uint32_t typeId, std::uint32_t id) {
    ResourceType* found = type(typeId);
    if (!found) return nullptr;
    for (auto& name : found->names)
        if (isId(name.key, id)) return &name;
    return nullptr;
}

const ResourceName* ResourceTree::find(std::uint32_t typeId, std::uint32_t id) const {
    return const_cast<ResourceTree*>(this)->find(typeId, id);
}

// Replaces or adds one language of a resource and creates the type and the name where they are
// missing. Other languages of the same resource stay.
void ResourceTree::set(std::uint32_t typeId, std::uint32_t id, std::uint16_t language, Bytes data) {
    ResourceType* target = type(typeId);
    if (!target) {
        target = &types.emplace_back();
        target->key.emplace<std::uint32_t>(typeId);
    }
    // target stays valid over this call, as find adds nothing to types.
    ResourceName* name = find(typeId, id);
    if (!name) {
        name = &target->names.emplace_back();
        name->key.emplace<std::uint32_t>(id);
    }
    for (auto& existing : name->languages)
        if (isId(existing.language, language)) {
            // Only the bytes change; the entry keeps its code page.
            existing.data = std::move(data);
            return;
        }
    ResourceData& added = name->languages.emplace_back();
    added.language.emplace<std::uint32_t>(language);
    added.data = std::move(data);
}

// Takes out the resource in all its languages.
void ResourceTree::remove(std::uint32_t typeId, std::uint32_t id) {
    ResourceType* target = type(typeId);
    if (!target) return;
    std::erase_if(target->names, [&](const ResourceName& name) { return isId(name.key, id); });
    // A type left without names goes too. target points into types and must not be used after
    // this.
    if (target->names.empty())
        std::erase_if(types, [&](const ResourceType& candidate) { return isId(candidate.key, typeId); });
}

Result<ResourceTree> readResourceTree(const PeImage& image) {
    const DataDirectory directory = image.directory(kResourceDirectory);
    if (!directory.rva) return failure("the executable carries no resources");
    const int index = image.sectionAt(directory.rva);
    if (index < 0) return failure("the resource directory lies outside every section");
    const auto& section = image.sections()[static_cast<std::size_t>(index)];
    const std::uint32_t offset = directory.rva - section.virtualAddress;
    if (offset >= section.rawSize) return failure("the resource directory lies outside its section's data");
    // Takes everything from the directory to the end of the section's raw data and not just the
    // size the data directory gives, so tables and strings beyond that size can still be read.
    auto bytes = image.bytesAtRva(directory.rva, section.rawSize - offset);
    if (!bytes) return bytes.failure("resource directory");
    return TreeReader(image, *bytes).read();
}

Bytes writeResourceSection(const ResourceTree& tree, std::uint32_t sectionRva) {
    return SectionWriter(tree, sectionRva).write();
}

} // namespace brand
