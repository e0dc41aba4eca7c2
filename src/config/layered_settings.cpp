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
    return LayeredSettingsFile(path, embeddedSettings(), record);
}
