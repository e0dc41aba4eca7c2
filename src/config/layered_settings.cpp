#include "config/embedded_resources.h"
#include "config/embedded_settings.h"
#include "core/launcher.h"
#include "platform/text.h"

// The upgrade code deciphers the key text of the settings, and that key
// text the settings themselves; both become 8-bit text in the thread's
// ANSI code page first.
std::wstring Launcher::loadEmbeddedSettingsText() const {
    const std::wstring keyText = decipherResource(kEmbeddedKeyTextResource, platform::toThreadAnsi(upgradeCode));
    return decipherResource(kEmbeddedSettingsResource, platform::toThreadAnsi(keyText));
}

// The resources never change while the launcher runs, and upgradeCode is
// read before the first store: the text is deciphered and parsed once, on
// the first store, and every store gets its own copy of the table.
const EmbeddedSettings& Launcher::embeddedSettings() const {
    if (!embeddedTable) {
        embeddedTable = parseEmbeddedSettings(loadEmbeddedSettingsText());
        record.note("embedded settings", {{"sections", embeddedTable->sections().size()}});
    }
    return *embeddedTable;
}

LayeredSettingsFile Launcher::openLayeredSettings(const std::wstring& path) const {
    return LayeredSettingsFile(path, embeddedSettings(), record, settingsFileIndex(path));
}

// A launch opens some five stores over its settings file: one listing of its
// sections and keys serves them all, as long as the file stays as it was.
std::shared_ptr<SettingsFileIndex> Launcher::settingsFileIndex(const std::wstring& path) const {
    if (!sharedSettingsIndex || sharedSettingsIndex->path() != path)
        sharedSettingsIndex = std::make_shared<SettingsFileIndex>(path);
    return sharedSettingsIndex;
}
