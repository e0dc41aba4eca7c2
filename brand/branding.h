#pragma once
// Making a vendor's executable from the built launcher: its icon, version
// information, embedded settings and, optionally, its jar. The launcher's
// code and every other resource stay as they are.

#include "bytes.h"
#include "files.h"
#include "icon_file.h"
#include "jar_file.h"
#include "result.h"
#include "settings_ini.h"
#include "version_info.h"

#include <optional>
#include <string>
#include <vector>

namespace brand {

inline constexpr std::uint32_t kEmbeddedKeyTextResource = 9000;
inline constexpr std::uint32_t kEmbeddedSettingsResource = 8000;

struct EmbeddedSettings {
    SettingsDocument settings;
    std::string upgradeCode;  // ASCII
};

struct AppendedJar {
    JarSource source;
    JarSummary summary;  // from checkJar
};

// What goes into the executable; whatever is left out stays the launcher's.
struct Branding {
    std::vector<IconImage> icon;
    std::optional<VersionChange> version;
    std::optional<EmbeddedSettings> settings;
    std::optional<AppendedJar> jar;
};

struct BrandedImage {
    Bytes file;  // the image, its checksum counting the jar that follows it
    std::optional<AppendedJar> jar;
    std::vector<std::string> notes;  // what the vendor should know
    std::vector<std::string> details;  // what only a vendor who asks for them sees
};

// The branded executable: a valid image with a correct PE checksum and
// nothing behind its last section but the jar. The launcher's debugging
// sections and symbol table go; a signature it carried goes too.
[[nodiscard]] Result<BrandedImage> brandImage(const Bytes& launcher, const Branding& branding);

// The branded executable's bytes, the jar's read from where it lies.
[[nodiscard]] Result<Done> writeBrandedImage(const BrandedImage& branded, const ByteSink& sink);

// The key text under which the settings are enciphered (resource 8000), itself
// enciphered under the upgrade code (resource 9000): derived from both, so
// that the same input gives the same executable.
[[nodiscard]] std::string settingsKeyText(const std::string& upgradeCode, std::span<const std::uint8_t> settingsText);

} // namespace brand
