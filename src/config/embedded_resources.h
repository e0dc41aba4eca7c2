#pragma once
// The enciphered resources that carry the embedded settings: 9000 holds the
// key text of 8000, 8000 the settings text, both UTF-16 LE under RC4.

#include "platform/resources.h"

#include <string>
#include <string_view>

inline constexpr unsigned kEmbeddedKeyTextResource = 9000;
inline constexpr unsigned kEmbeddedSettingsResource = 8000;

// The bytes of the RT_RCDATA resource with this id, in the language chosen for
// the user's language: the user's own, else the default sublanguage of its
// primary language, else the neutral one. Empty when the resource is missing.
[[nodiscard]] std::string loadResourceBytes(platform::ModuleHandle module, unsigned id,
                                            platform::LanguageId userLanguage);
// The same for the launcher's own executable and the user's default language.
[[nodiscard]] std::string loadResourceBytes(unsigned id);

// The resource deciphered with the key text, read as UTF-16 LE. Empty when the
// resource is missing or empty, or when the cipher fails.
[[nodiscard]] std::wstring decipherResource(unsigned id, std::string_view keyText);
