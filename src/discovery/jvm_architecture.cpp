#include "core/launcher.h"

#include "discovery/jvm_library.h"
#include "platform/files.h"

void Launcher::checkJvmArchitecture() {
    usePairedExecutable = false;
    // Without a paired executable there is nothing else to run a 32-bit
    // runtime with; the 32-bit launcher runs one itself.
    if (pairedExecutable.empty() || kThirtyTwoBitLauncher) return;
    const auto library = platform::MappedFile::openReadOnly(jvmLibraryPath);
    if (!library) return;
    usePairedExecutable = isI386Image(library.data(), library.size());
}
