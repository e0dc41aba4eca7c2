/*
 * Enciphers settings with CryptoAPI and stores them as resources in an executable. The data forms
 * a chain: the upgrade code enciphers the key text, and the key text, in another encoding,
 * enciphers the settings. Each failing step throws std::runtime_error.
 */
#include "support/embedded_settings_maker.h"

#include "support/test_files.h"

#include <wincrypt.h>

#include <stdexcept>

namespace testsupport {

namespace {

// The raw memory of the text, two bytes a character on Windows, with neither byte-order mark nor
// terminator.
std::string utf16Bytes(const std::wstring& text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

std::string threadAnsi(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_THREAD_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_THREAD_ACP, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
    // The length -1 makes the conversion include the terminating null, which is dropped here so
    // that it is not hashed into the key. A failed size query ends as an empty string.
    out.resize(out.size() - 1);
    return out;
}

} // namespace

// Hashes the key text with MD5 and derives the RC4 key from that hash. RC4 is a stream cipher, so
// the result is as long as the input, and enciphering it again with the same key text restores it.
std::string encipherWithKeyText(const std::string& keyText, const std::string& bytes) {
    HCRYPTPROV provider = 0;
    if (!CryptAcquireContextW(&provider, nullptr, MS_DEF_PROV_W, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT))
        throw std::runtime_error("CryptAcquireContextW failed");
    HCRYPTHASH hash = 0;
    HCRYPTKEY key = 0;
    std::string out = bytes;
    DWORD length = static_cast<DWORD>(out.size());
    // The chain stops at the first failing call. Handles not reached stay 0, which the clean-up
    // below relies on, and the exception is thrown only after everything is released.
    const bool done = CryptCreateHash(provider, CALG_MD5, 0, 0, &hash) &&
                      CryptHashData(hash, reinterpret_cast<const BYTE*>(keyText.data()),
                                    static_cast<DWORD>(keyText.size()), 0) &&
                      CryptDeriveKey(provider, CALG_RC4, hash, 0, &key) &&
                      (out.empty() || CryptEncrypt(key, 0, TRUE, 0, reinterpret_cast<BYTE*>(out.data()), &length,
                                                   static_cast<DWORD>(out.size())));
    if (key) CryptDestroyKey(key);
    if (hash) CryptDestroyHash(hash);
    CryptReleaseContext(provider, 0);
    if (!done) throw std::runtime_error("enciphering failed");
    out.resize(length);
    return out;
}

void updateRcData(const std::wstring& executable, unsigned id, LANGID language, const std::string& bytes) {
    HANDLE update = BeginUpdateResourceW(executable.c_str(), FALSE);
    if (!update) throw std::runtime_error("BeginUpdateResourceW failed for " + utf8(executable));
    const bool updated = UpdateResourceW(update, MAKEINTRESOURCEW(10) /* RT_RCDATA */, MAKEINTRESOURCEW(id), language,
                                         const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()));
    // The update handle must be closed in either case; passing !updated discards the changes when
    // adding the resource failed.
    if (!EndUpdateResourceW(update, !updated) || !updated) throw std::runtime_error("UpdateResourceW failed");
}

void embedSettings(const std::wstring& executable, const std::string& upgradeCode, const std::wstring& keyText,
                   const std::wstring& settingsText) {
    updateRcData(executable, 9000, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                 encipherWithKeyText(upgradeCode, utf16Bytes(keyText)));
    updateRcData(executable, 8000, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                 encipherWithKeyText(threadAnsi(keyText), utf16Bytes(settingsText)));
}

} // namespace testsupport
