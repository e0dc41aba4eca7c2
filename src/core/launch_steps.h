#pragma once
// Where a launch's time goes, for the launch-cost benchmark: its copy of the
// launcher is built with LAUNCHER_STEP_TIMES and bench/launch_steps.cpp, and
// notes the process's age at the end of each step. In the launcher itself
// every call here is an empty inline function and leaves no code behind.

namespace launchsteps {

#ifdef LAUNCHER_STEP_TIMES
// The step that ends now; the name is a literal.
void stamp(const char* step);
// Writes the steps to the file that BENCH_STEP_TIMES names; called once, at
// the last step before JNI_CreateJavaVM.
void write();
#else
inline void stamp(const char*) {}
inline void write() {}
#endif

} // namespace launchsteps
