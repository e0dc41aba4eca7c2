#pragma once
// Reading the registry: open a key in one view, list its subkeys, read a text
// or a number value. The host build has no registry: every key fails to open.

#include "platform/handles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

enum class RegistryRoot { LocalMachine, CurrentUser };

// Native: what a 64-bit process sees by default. ThirtyTwoBit: the view of
// 32-bit programs (KEY_WOW64_32KEY), where 32-bit installers register.
enum class RegistryView { Native, ThirtyTwoBit };

class RegistryKey {
public:
    // RegOpenKeyExW(root, path, 0, KEY_READ, plus KEY_WOW64_32KEY for the
    // 32-bit view). An empty key when it cannot be opened.
    static RegistryKey openForReading(RegistryRoot root, const std::wstring& path, RegistryView view);

    RegistryKey() = default;
    RegistryKey(RegistryKey&& other) noexcept : key_(std::exchange(other.key_, nullptr)) {}
    RegistryKey& operator=(RegistryKey&& other) noexcept;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    ~RegistryKey();

    [[nodiscard]] explicit operator bool() const noexcept { return key_ != nullptr; }

    // RegEnumKeyExW with the indexes 0, 1, 2, ... until it answers anything
    // but success; the names in that order.
    [[nodiscard]] std::vector<std::wstring> subkeyNames() const;

    // RegQueryValueExW: the size, then the data into a buffer of that size.
    // nullopt when either query fails or the size is 0. The value's type is
    // not looked at: the text is the data up to its first NUL, or all of it.
    [[nodiscard]] std::optional<std::wstring> textValue(const std::wstring& name) const;

    // RegQueryValueExW of a REG_DWORD value; nullopt for a value of any other
    // type or one that cannot be read.
    [[nodiscard]] std::optional<std::uint32_t> dwordValue(const std::wstring& name) const;

private:
    explicit RegistryKey(void* key) noexcept : key_(key) {}
    void* key_ = nullptr;
};

} // namespace platform
