#include "platform/cryptography.h"
#include "platform/library.h"

#include <windows.h>
#include <wincrypt.h>

#include <utility>

namespace platform {

namespace {

// CryptReleaseContext unloads the provider's library with the last context,
// and each new context would load it again (a few milliseconds each, six
// times in a launch). Loaded once from the system folder on first use, the
// library stays for the life of the process.
void keepProviderLoaded() {
    static const bool kept = [] {
        Library::loadFromSystemFolder(L"rsaenh.dll").keepLoaded();
        return true;
    }();
    (void)kept;
}

// Each CryptoAPI object is released by the one that acquired it, the key
// and hash before their context.
class Context {
public:
    Context() {
        if (!CryptAcquireContextW(&handle_, nullptr, MS_DEF_PROV_W, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) handle_ = 0;
    }
    ~Context() {
        if (handle_) CryptReleaseContext(handle_, 0);
    }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    [[nodiscard]] HCRYPTPROV get() const noexcept { return handle_; }

private:
    HCRYPTPROV handle_ = 0;
};

class Hash {
public:
    explicit Hash(const Context& context) {
        if (!context.get() || !CryptCreateHash(context.get(), CALG_MD5, 0, 0, &handle_)) handle_ = 0;
    }
    ~Hash() {
        if (handle_) CryptDestroyHash(handle_);
    }
    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;
    [[nodiscard]] HCRYPTHASH get() const noexcept { return handle_; }

private:
    HCRYPTHASH handle_ = 0;
};

class Key {
public:
    Key(const Context& context, std::string_view keyText) {
        // The hash goes once the key exists.
        const Hash hash(context);
        if (!hash.get()) return;
        if (!CryptHashData(hash.get(), reinterpret_cast<const BYTE*>(keyText.data()),
                           static_cast<DWORD>(keyText.size()), 0))
            return;
        if (!CryptDeriveKey(context.get(), CALG_RC4, hash.get(), 0, &handle_)) handle_ = 0;
    }
    ~Key() {
        if (handle_) CryptDestroyKey(handle_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    [[nodiscard]] HCRYPTKEY get() const noexcept { return handle_; }

private:
    HCRYPTKEY handle_ = 0;
};

} // namespace

bool decipherWithKeyText(std::string_view keyText, std::string& bytes) {
    keepProviderLoaded();
    const Context context;
    if (!context.get()) return false;
    const Key key(context, keyText);
    if (!key.get()) return false;
    if (bytes.empty()) return true;
    DWORD length = static_cast<DWORD>(bytes.size());
    if (!CryptDecrypt(key.get(), 0, TRUE, 0, reinterpret_cast<BYTE*>(bytes.data()), &length)) return false;
    bytes.resize(length);
    return true;
}

} // namespace platform
