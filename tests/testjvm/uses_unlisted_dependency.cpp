// The "with-unlisted-dependency" variant calls into the library it imports
// from the runtime's bin folder when it is loaded, so that the import stays
// and must be resolved.
extern "C" __declspec(dllimport) int testjvmUnlisted();

namespace {
[[maybe_unused]] const int dependencyAnswered = testjvmUnlisted();
}
