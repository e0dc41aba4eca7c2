# Cross-compiles the 32-bit Windows build with Debian's mingw-w64 (posix
# threads flavour): launcher32.exe, the executable that a 64-bit launcher
# hands the application to when only a 32-bit Java runtime fits.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(MINGW_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
