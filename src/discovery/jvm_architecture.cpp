#include "core/launcher.h"

#include "discovery/jvm_library.h"
#include "platform/files.h"

void Launcher::checkJvmArchitecture() {
    usePairedExecutable = Marked(false);
    // Without a paired executable there is nothing else to run a 32-bit
    // runtime with; the 32-bit launcher runs one itself.
    if (pairedExecutable.value.empty() || kThirtyTwoBitLauncher) {
        record.note("architecture check", {{"library", jvmLibraryPath}, {"checked", false},
                                           {"reason", kThirtyTwoBitLauncher ? "32-bit-launcher" : "no-paired-executable"}});
        return;
    }
    // Whether the check is made at all tells that "Pair Product" is set.
    usePairedExecutable = madeOf(isI386Library(jvmLibraryPath.value), jvmLibraryPath, pairedExecutable);
    record.note("architecture check", {{"library", jvmLibraryPath},
                                       {"checked", madeOf(true, pairedExecutable)},
                                       {"32-bit", usePairedExecutable}});
}

namespace {

std::optional<std::uint16_t> libraryMachine(const std::wstring& path) {
    const auto library = platform::MappedFile::openReadOnly(path);
    if (!library) return std::nullopt;
    return imageMachine(library.data(), library.size());
}

} // namespace

bool isI386Library(const std::wstring& path) { return libraryMachine(path) == kMachineI386; }

bool isOtherArchitectureLibrary(const std::wstring& path) {
    const auto machine = libraryMachine(path);
    return machine && (*machine == kMachineI386) != kThirtyTwoBitLauncher;
}
