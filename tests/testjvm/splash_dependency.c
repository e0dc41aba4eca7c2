/* A library of the test runtime's bin folder that the "dependent" variant
   of the test splash library imports; with load_marker.c it leaves a marker
   file where it was loaded from. */
__declspec(dllexport) int splashDependencyVersion(void) { return 1; }
