/*
 * Stands in for the registry where there is none: opening sets the last error and returns an empty
 * key, and the readers answer with an empty list or nullopt.
 */
#include "platform/registry.h"

namespace platform {

namespace {
constexpr ErrorCode kFileNotFound = 2;
}

// The host has no registry: no key exists.
RegistryKey RegistryKey::openForReading(RegistryRoot, const std::wstring&, RegistryView) {
    setLastError(kFileNotFound);
    return {};
}

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
    // No key is ever opened here, so there is nothing to close first.
    key_ = std::exchange(other.key_, nullptr);
    return *this;
}

RegistryKey::~RegistryKey() = default;

std::vector<std::wstring> RegistryKey::subkeyNames() const { return {}; }

std::optional<std::wstring> RegistryKey::textValue(const std::wstring&) const { return std::nullopt; }

std::optional<std::uint32_t> RegistryKey::dwordValue(const std::wstring&) const { return std::nullopt; }

} // namespace platform
