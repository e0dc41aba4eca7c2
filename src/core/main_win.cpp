/*
 * Starts the launcher in its windowed form from the GUI subsystem's entry point.
 */
#include "core/launcher.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return runLauncherProcess(LauncherForm::Windowed); }
