#pragma once
// Owned platform handles. The Windows build closes them with CloseHandle; the
// host build with its own close. Both the null handle and INVALID_HANDLE_VALUE
// count as empty.

#include <cstdint>
#include <utility>

namespace platform {

using NativeHandle = void*;
using WindowHandle = void*;
using ErrorCode = std::uint32_t;

// GetLastError of the calling thread.
[[nodiscard]] ErrorCode lastError();
void setLastError(ErrorCode code);

[[nodiscard]] bool isValidHandle(NativeHandle handle) noexcept;
void closeNativeHandle(NativeHandle handle) noexcept;

class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(NativeHandle handle) noexcept : handle_(handle) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(std::exchange(other.handle_, nullptr));
        return *this;
    }
    ~UniqueHandle() { reset(); }

    [[nodiscard]] NativeHandle get() const noexcept { return handle_; }
    [[nodiscard]] explicit operator bool() const noexcept { return isValidHandle(handle_); }
    void reset(NativeHandle handle = nullptr) noexcept {
        if (isValidHandle(handle_)) closeNativeHandle(handle_);
        handle_ = handle;
    }
    [[nodiscard]] NativeHandle release() noexcept { return std::exchange(handle_, nullptr); }

private:
    NativeHandle handle_ = nullptr;
};

} // namespace platform
