/*
 * Creates named page-file mappings and maps views of them, each released by its owning object.
 */
#include "platform/shared_memory.h"

#include <windows.h>

namespace platform {

void SharedView::reset() noexcept {
    if (data_) UnmapViewOfFile(data_);
    data_ = nullptr;
}

SharedMemory SharedMemory::createNamed(const std::wstring& name, std::uint32_t size) {
    SharedMemory memory;
    memory.handle_.reset(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name.c_str()));
    // Read on success too, because an existing mapping also yields a valid handle.
    memory.creationError_ = GetLastError();
    return memory;
}

SharedView SharedMemory::mapWritable() const {
    SharedView view;
    // A length of 0 maps through to the end.
    if (handle_) view.data_ = MapViewOfFile(handle_.get(), FILE_MAP_WRITE, 0, 0, 0);
    return view;
}

} // namespace platform
