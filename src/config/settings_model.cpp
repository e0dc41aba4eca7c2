// Placeholder until the settings issue lands: no settings are read yet.
#include "core/launcher.h"

bool Launcher::readSettings() { return false; }
