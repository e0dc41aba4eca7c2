// Placeholder until the runtime discovery issue lands.
#include "core/launcher.h"

bool Launcher::findJavaRuntime() { return false; }
void Launcher::checkJvmArchitecture() { usePairedExecutable = false; }
