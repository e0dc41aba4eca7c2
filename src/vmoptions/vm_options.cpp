// Placeholder until the settings stores land.
#include "core/launcher.h"

bool Launcher::assembleVmOptions() { return false; }
