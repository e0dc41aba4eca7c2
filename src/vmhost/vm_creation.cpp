// Placeholder until the VM hosting issue lands.
#include "core/launcher.h"

bool Launcher::loadJvmLibrary(const std::wstring&) { return false; }
std::int32_t Launcher::runVmThread() { return -1; }
bool Launcher::createVm() { return false; }
bool Launcher::invokeMainClass() { return false; }
