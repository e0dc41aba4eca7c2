#pragma once
// Short-lived stores over one settings file. Values are read and written one
// at a time through the platform's profile functions; no copy of a file is
// kept.

#include "config/embedded_settings.h"
#include "platform/handles.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class SettingsFile {
public:
    explicit SettingsFile(std::wstring path) : path_(std::move(path)) {}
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

private:
    std::wstring path_;
};

// Reads through GetPrivateProfileStringW with a growing buffer, so values of
// any length come back whole. Each profile call opens the file anew, and a
// launch asks for some forty keys of which a settings file holds a few: so
// the store first asks once which sections the file has, and once per
// section which keys, and a key the file plainly lacks reads empty without a
// call of its own. Every value that is read still comes from
// GetPrivateProfileStringW itself, into a buffer as large as the file, so
// that a long value takes one call instead of one per doubling.
class ProfileSettingsFile : public SettingsFile {
public:
    using SettingsFile::SettingsFile;
    platform::ErrorCode readLeadingBytes(std::array<std::uint8_t, 4>& bytes) const override;
    [[nodiscard]] std::wstring readValue(const std::wstring& section, const std::wstring& key) const override;
    [[nodiscard]] std::vector<std::wstring> sectionNames() const override;
    bool writeValue(const std::wstring& section, const std::wstring& key, const std::wstring& text) override;
    bool deleteFile() override;

private:
    // False only when the file certainly has no such key in such a section.
    [[nodiscard]] bool mayHold(const std::wstring& section, const std::wstring& key) const;
    void forgetIndex() const;

    struct ListedSection {
        std::wstring name;
        bool listedTwice = false;
        std::optional<std::vector<std::wstring>> keys;  // asked for on first use
    };
    mutable std::optional<std::vector<ListedSection>> index_;
    mutable std::optional<std::uint64_t> fileSize_;
};

// The settings file over the embedded settings: a value in the key's own
// section replaces the embedded value; otherwise the embedded value is
// extended by the value of the companion section ("Application+" for
// "Application").
class LayeredSettingsFile : public ProfileSettingsFile {
public:
    LayeredSettingsFile(std::wstring path, EmbeddedSettings embedded)
        : ProfileSettingsFile(std::move(path)), embedded_(std::move(embedded)) {}
    [[nodiscard]] std::wstring readValue(const std::wstring& section, const std::wstring& key) const override;
    [[nodiscard]] const EmbeddedSettings& embedded() const noexcept { return embedded_; }

private:
    EmbeddedSettings embedded_;
};
