/*
 * Writes the text to stderr as UTF-8 and flushes it at once, whatever stderr is.
 */
#include "platform/console.h"
#include "platform/utf16.h"

#include <cstdio>

namespace platform {

void writeStandardError(const std::wstring& text) {
    const std::string bytes = toUtf8(text);
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

} // namespace platform
