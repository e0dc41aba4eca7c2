/*
 * Opens registry keys for reading and copies subkey names, text and numbers out of them.
 * openForReading hands the HKEY to a RegistryKey, which closes it on destruction or when another
 * key is moved in. The readers check for an empty key first, so they can be called on the result
 * of a failed open.
 */
#include "platform/registry.h"

#include <windows.h>

namespace platform {

namespace {
HKEY rootKey(RegistryRoot root) { return root == RegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }
} // namespace

RegistryKey RegistryKey::openForReading(RegistryRoot root, const std::wstring& path, RegistryView view) {
    REGSAM access = KEY_READ;
    if (view == RegistryView::ThirtyTwoBit) access |= KEY_WOW64_32KEY;
    HKEY key = nullptr;
    const LSTATUS status = RegOpenKeyExW(rootKey(root), path.c_str(), 0, access, &key);
    if (status != ERROR_SUCCESS) {
        // RegOpenKeyExW returns its error instead of setting the last error, so it is stored there
        // for callers that ask GetLastError.
        SetLastError(static_cast<DWORD>(status));
        return {};
    }
    return RegistryKey(key);
}

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
    // Without this test, moving a key onto itself would close the handle and then keep it.
    if (this != &other) {
        if (key_) RegCloseKey(static_cast<HKEY>(key_));
        key_ = std::exchange(other.key_, nullptr);
    }
    return *this;
}

RegistryKey::~RegistryKey() {
    if (key_) RegCloseKey(static_cast<HKEY>(key_));
}

std::vector<std::wstring> RegistryKey::subkeyNames() const {
    std::vector<std::wstring> names;
    if (!key_) return names;
    // A key name holds at most 255 characters.
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        // The call overwrites length with the name's length, so the full capacity, NUL included,
        // is set again for each index.
        DWORD length = 256;
        if (RegEnumKeyExW(static_cast<HKEY>(key_), index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        names.emplace_back(name, length);
    }
    return names;
}

std::optional<std::wstring> RegistryKey::textValue(const std::wstring& name) const {
    if (!key_) return std::nullopt;
    DWORD size = 0;
    if (RegQueryValueExW(static_cast<HKEY>(key_), name.c_str(), nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS ||
        size == 0)
        return std::nullopt;
    // Rounds up so that the buffer holds every byte: 7 bytes give (7 + 1) / 2 = 4 characters, and
    // the resize below then keeps 7 / 2 = 3.
    std::wstring data((size + sizeof(wchar_t) - 1) / sizeof(wchar_t), L'\0');
    if (RegQueryValueExW(static_cast<HKEY>(key_), name.c_str(), nullptr, nullptr,
                         reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS)
        return std::nullopt;
    // The second answer may be shorter than the first; an odd last byte is
    // no whole character.
    data.resize(size / sizeof(wchar_t));
    const auto end = data.find(L'\0');
    if (end != std::wstring::npos) data.resize(end);
    return data;
}

std::optional<std::uint32_t> RegistryKey::dwordValue(const std::wstring& name) const {
    if (!key_) return std::nullopt;
    DWORD type = 0;
    DWORD number = 0;
    DWORD size = sizeof number;
    if (RegQueryValueExW(static_cast<HKEY>(key_), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&number),
                         &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof number)
        return std::nullopt;
    return number;
}

} // namespace platform
