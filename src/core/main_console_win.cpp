#include "core/launcher.h"

// The console subsystem's entry: the process has its parent's console and
// standard handles, or a console of its own.
int wmain() { return runLauncherProcess(LauncherForm::Console); }
