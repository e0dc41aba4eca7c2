#pragma once
// The NT headers of a PE image in memory, found by ImageNtHeader of Dbghelp.dll.

namespace platform {

// Loads Dbghelp.dll from the system folder (never through the search path),
// calls its ImageNtHeader on the image and frees the library again. Null when
// the headers are not found, or when the library or the function is missing.
// The caller makes sure that the image's DOS header and the place it points
// to lie inside the memory it passes.
[[nodiscard]] const void* imageNtHeader(const void* image);

} // namespace platform
