#pragma once
#define LAUNCHER_VERSION_NUMBERS 1,0,0,0
#define LAUNCHER_VERSION_TEXT "1.0.0.0"

// The 32-bit build is the paired executable, launcher32.exe; each build
// makes the console launcher too.
#if defined(_WIN64) && defined(LAUNCHER_CONSOLE)
#define LAUNCHER_INTERNAL_NAME "launcher-console"
#define LAUNCHER_FILE_NAME "launcher-console.exe"
#elif defined(_WIN64)
#define LAUNCHER_INTERNAL_NAME "launcher"
#define LAUNCHER_FILE_NAME "launcher.exe"
#elif defined(LAUNCHER_CONSOLE)
#define LAUNCHER_INTERNAL_NAME "launcher32-console"
#define LAUNCHER_FILE_NAME "launcher32-console.exe"
#else
#define LAUNCHER_INTERNAL_NAME "launcher32"
#define LAUNCHER_FILE_NAME "launcher32.exe"
#endif
