#pragma once
// Short-lived stores over one settings file. Values are read and written one
// at a time through the platform's profile functions; no copy of a file is
// kept.

#include "config/embedded_settings.h"
#include "core/launch_record.h"
#include "platform/handles.h"
#include "platform/profile.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Where a value that was read came from. For a layered store: the key's own
// section, the companion section, the embedded settings, the embedded value
// extended by the companion's, or nowhere (the value is empty).
enum class SettingLayer { None, Section, Companion, Embedded, EmbeddedAndCompanion };

// A value and where it came from.
struct LayeredValue {
    std::wstring value;
    SettingLayer layer = SettingLayer::None;
    std::wstring companion;  // the companion section's part of the value

    [[nodiscard]] bool embedded() const noexcept {
        return layer == SettingLayer::Embedded || layer == SettingLayer::EmbeddedAndCompanion;
    }
};

class SettingsFile {
public:
    // Reads are recorded into the launch record, the key's own section of
    // this file named as the layer given.
    explicit SettingsFile(std::wstring path, const LaunchRecord& record = LaunchRecord::closed(),
                          const char* sectionLayer = "section")
        : path_(std::move(path)), record_(&record), sectionLayer_(sectionLayer) {}
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;
    virtual ~SettingsFile() = default;

    // The file's first four bytes; 0 or a Windows error code.
    virtual platform::ErrorCode readLeadingBytes(std::array<std::uint8_t, 4>& bytes) const = 0;
    // The value of the key in the section; empty when the file, the section
    // or the key is missing.
    [[nodiscard]] virtual std::wstring readValue(const std::wstring& section, const std::wstring& key) const = 0;
    [[nodiscard]] virtual std::vector<std::wstring> sectionNames() const = 0;
    // WritePrivateProfileStringW; no caller acts on the result.
    virtual bool writeValue(const std::wstring& section, const std::wstring& key, const std::wstring& text) = 0;
    virtual bool deleteFile() = 0;

    [[nodiscard]] const std::wstring& path() const noexcept { return path_; }

protected:
    // One line of the launch record for a value read. The "Upgrade Code" is
    // the key to the embedded settings: only whether it is set is written.
    void recordRead(const std::wstring& section, const std::wstring& key, const LayeredValue& read) const;
    [[nodiscard]] bool recording() const noexcept { return record_->enabled(); }

private:
    std::wstring path_;
    const LaunchRecord* record_;
    const char* sectionLayer_;
};

// What a settings file holds by name: its sections and, each asked for on
// first use, the keys of a section, with the file's size and last-write time
// when it was listed. Each profile call opens the file anew, and a launch
// asks for some forty keys of which a settings file holds a few: with the
// index, a key the file plainly lacks reads empty without a call of its own.
// The stores of a launch over one file share one index, and a store that
// finds the file's size or time changed since the listing lists it again.
class SettingsFileIndex {
public:
    explicit SettingsFileIndex(std::wstring path) : path_(std::move(path)) {}
    [[nodiscard]] const std::wstring& path() const noexcept { return path_; }
    // False only when the file certainly has no such key in such a section.
    [[nodiscard]] bool mayHold(const std::wstring& section, const std::wstring& key);
    // The file's size when it was listed; nullopt before, or when unknown.
    [[nodiscard]] std::optional<std::uint64_t> listedSize() const;
    // Forgets the listing when the file changed since it was made.
    void forgetIfChanged();
    void forget();

private:
    struct ListedSection {
        std::wstring name;
        bool listedTwice = false;
        std::optional<std::vector<std::wstring>> keys;  // asked for on first use
    };
    std::wstring path_;
    bool listed_ = false;
    std::vector<ListedSection> sections_;
    std::optional<platform::ProfileFileStamp> stamp_;
};

// Reads through GetPrivateProfileStringW with a growing buffer, so values of
// any length come back whole, asking only for keys that the file's index
// does not rule out. Every value that is read still comes from
// GetPrivateProfileStringW itself, into a buffer as large as the file, so
// that a long value takes one call instead of one per doubling.
class ProfileSettingsFile : public SettingsFile {
public:
    // A store with an index of its own, or one shared with the other stores
    // over the same file.
    explicit ProfileSettingsFile(std::wstring path, const LaunchRecord& record = LaunchRecord::closed(),
                                 const char* sectionLayer = "section",
                                 std::shared_ptr<SettingsFileIndex> index = nullptr);
    platform::ErrorCode readLeadingBytes(std::array<std::uint8_t, 4>& bytes) const override;
    [[nodiscard]] std::wstring readValue(const std::wstring& section, const std::wstring& key) const override;
    // The value as GetPrivateProfileStringW gives it, not recorded.
    [[nodiscard]] std::wstring readFileValue(const std::wstring& section, const std::wstring& key) const;
    [[nodiscard]] std::vector<std::wstring> sectionNames() const override;
    bool writeValue(const std::wstring& section, const std::wstring& key, const std::wstring& text) override;
    bool deleteFile() override;

private:
    std::shared_ptr<SettingsFileIndex> index_;
};

// The settings file over the embedded settings: a value in the key's own
// section replaces the embedded value; otherwise the embedded value is
// extended by the value of the companion section ("Application+" for
// "Application").
class LayeredSettingsFile : public ProfileSettingsFile {
public:
    LayeredSettingsFile(std::wstring path, EmbeddedSettings embedded,
                        const LaunchRecord& record = LaunchRecord::closed(),
                        std::shared_ptr<SettingsFileIndex> index = nullptr)
        : ProfileSettingsFile(std::move(path), record, "section", std::move(index)), embedded_(std::move(embedded)) {}
    [[nodiscard]] std::wstring readValue(const std::wstring& section, const std::wstring& key) const override;
    // The value and the layer it came from.
    [[nodiscard]] LayeredValue readLayered(const std::wstring& section, const std::wstring& key) const;
    // The value, marked when the embedded settings gave it or a part of it.
    [[nodiscard]] Marked<std::wstring> readMarked(const std::wstring& section, const std::wstring& key) const;
    [[nodiscard]] const EmbeddedSettings& embedded() const noexcept { return embedded_; }

private:
    EmbeddedSettings embedded_;
};
