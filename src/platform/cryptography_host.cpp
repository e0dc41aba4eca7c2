#include "platform/cryptography.h"
#include "platform/handles.h"

namespace platform {

// The host has no CryptoAPI provider: the call fails as CryptAcquireContextW
// does when the provider's library cannot be found.
bool decipherWithKeyText(std::string_view, std::string&) {
    setLastError(0x8009001D);  // NTE_PROV_DLL_NOT_FOUND
    return false;
}

} // namespace platform
