#include "config/embedded_resources.h"

#include "config/rc4.h"
#include "platform/utf16.h"

std::string loadResourceBytes(platform::ModuleHandle module, unsigned id, platform::LanguageId userLanguage) {
    const auto find = [&](platform::LanguageId language) {
        return platform::findResource(module, platform::kRcDataType, id, language);
    };
    // A lookup in a language the module lacks may come back with the neutral
    // resource: then the primary language with its default sublanguage is
    // tried before the neutral one is taken.
    platform::ResourceHandle chosen = find(userLanguage);
    const platform::ResourceHandle neutral = find(0);
    if (!chosen || chosen == neutral)
        chosen = find(static_cast<platform::LanguageId>((userLanguage & 0x3FF) | 0x400));
    if (!chosen) chosen = neutral;
    if (!chosen) return {};
    return platform::resourceBytes(module, chosen);
}

std::string loadResourceBytes(unsigned id) { return loadResourceBytes(nullptr, id, platform::userDefaultLanguage()); }

std::wstring decipherResource(unsigned id, std::string_view keyText) {
    std::string bytes = loadResourceBytes(id);
    // Without the resource the result is empty whatever the key.
    if (bytes.empty()) return {};
    decipherWithKeyText(keyText, bytes);
    return fromUtf16LittleEndian(bytes);
}
