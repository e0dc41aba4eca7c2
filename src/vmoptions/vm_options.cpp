// Placeholder until the VM options issue lands.
#include "core/launcher.h"

void Launcher::prepareRuntimeEnvironment() {}
bool Launcher::assembleVmOptions() { return false; }
