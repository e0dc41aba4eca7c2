// A shared library that exports none of the JVM entry points.
extern "C" int notAJavaVm() { return 0; }
