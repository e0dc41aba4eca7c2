// The "with-dependencies" variant calls into both libraries it imports when
// it is loaded, so that the imports stay and must be resolved.
extern "C" __declspec(dllimport) int testjvmCRuntime();
extern "C" __declspec(dllimport) int testjvmCompanion();

namespace {
[[maybe_unused]] const int dependenciesAnswered = testjvmCRuntime() + testjvmCompanion();
}
