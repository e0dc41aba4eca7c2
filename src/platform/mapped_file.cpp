// The ownership of a mapped file, the same on every build; opening and
// closing are the platform's.
#include "platform/files.h"

#include <utility>

namespace platform {

MappedFile::MappedFile(MappedFile&& other) noexcept
    : file_(std::move(other.file_)), mapping_(std::move(other.mapping_)),
      view_(std::exchange(other.view_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        close();
        file_ = std::move(other.file_);
        mapping_ = std::move(other.mapping_);
        view_ = std::exchange(other.view_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

MappedFile::~MappedFile() { close(); }

} // namespace platform
