#pragma once
#define LAUNCHER_VERSION_NUMBERS 1,0,0,0
#define LAUNCHER_VERSION_TEXT "1.0.0.0"

// The 32-bit build is the paired executable, launcher32.exe.
#ifdef _WIN64
#define LAUNCHER_INTERNAL_NAME "launcher"
#define LAUNCHER_FILE_NAME "launcher.exe"
#else
#define LAUNCHER_INTERNAL_NAME "launcher32"
#define LAUNCHER_FILE_NAME "launcher32.exe"
#endif
