#pragma once
// Embedded settings made with Windows' own means, independently of the
// launcher's code: RC4 through CryptoAPI's CryptEncrypt under the key the
// base provider derives from a key text, and the resources added with
// BeginUpdateResourceW / UpdateResourceW / EndUpdateResourceW.

#include <windows.h>

#include <string>

namespace testsupport {

// The bytes enciphered under the key of the key text (8-bit, as hashed).
[[nodiscard]] std::string encipherWithKeyText(const std::string& keyText, const std::string& bytes);

// Adds or replaces RT_RCDATA resources of an executable file.
void updateRcData(const std::wstring& executable, unsigned id, LANGID language, const std::string& bytes);

// Resources 9000 and 8000 in the neutral language: the key text (UTF-16 LE)
// enciphered with the upgrade code's bytes, and the settings text (UTF-16 LE)
// enciphered with the key text's bytes in the thread's ANSI code page.
void embedSettings(const std::wstring& executable, const std::string& upgradeCode, const std::wstring& keyText,
                   const std::wstring& settingsText);

} // namespace testsupport
