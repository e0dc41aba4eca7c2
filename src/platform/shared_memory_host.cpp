// Host build: named mappings of the page file do not exist; creating one
// fails as CreateFileMappingW does without a page file.
#include "platform/shared_memory.h"

namespace platform {

namespace {
constexpr ErrorCode kNotSupported = 50;  // ERROR_NOT_SUPPORTED
}

void SharedView::reset() noexcept { data_ = nullptr; }

SharedMemory SharedMemory::createNamed(const std::wstring&, std::uint32_t) {
    SharedMemory memory;
    setLastError(kNotSupported);
    memory.creationError_ = kNotSupported;
    return memory;
}

SharedView SharedMemory::mapWritable() const { return {}; }

} // namespace platform
