#include "core/launcher.h"

#include "discovery/jvm_library.h"
#include "platform/files.h"

void Launcher::checkJvmArchitecture() {
    usePairedExecutable = false;
    // Without a paired executable there is nothing else to run a 32-bit
    // runtime with; the 32-bit launcher runs one itself.
    if (pairedExecutable.empty() || kThirtyTwoBitLauncher) return;
    usePairedExecutable = isI386Library(jvmLibraryPath);
}

bool isI386Library(const std::wstring& path) {
    const auto library = platform::MappedFile::openReadOnly(path);
    return library && isI386Image(library.data(), library.size());
}
