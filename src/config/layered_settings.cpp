#include "config/embedded_resources.h"
#include "core/launcher.h"
#include "platform/text.h"

// The upgrade code deciphers the key text of the settings, and that key
// text the settings themselves; both become 8-bit text in the thread's
// ANSI code page first.
std::wstring Launcher::loadEmbeddedSettingsText() const {
    const std::wstring keyText = decipherResource(kEmbeddedKeyTextResource, platform::toThreadAnsi(upgradeCode));
    return decipherResource(kEmbeddedSettingsResource, platform::toThreadAnsi(keyText));
}

// Each store deciphers and parses anew: nothing is kept between stores.
LayeredSettingsFile Launcher::openLayeredSettings(const std::wstring& path) const {
    return LayeredSettingsFile(path, parseEmbeddedSettings(loadEmbeddedSettingsText()), record);
}
