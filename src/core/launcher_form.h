#pragma once
// The two executables built from the launcher's code: the windowed one (GUI
// subsystem), and the console one for command-line tools, which a terminal
// waits for and whose standard streams are the terminal's. The entry point
// decides the form; what follows from it is told where it differs.

enum class LauncherForm {
    Windowed,
    // Messages go to standard error as text, the missing-runtime dialog
    // becomes its text, no splash is shown, and an exception that main
    // leaves ends the launch with 1, as the java command ends: no window is
    // ever created.
    Console,
};
