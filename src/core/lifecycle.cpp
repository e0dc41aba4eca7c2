#include "config/settings_paths.h"
#include "core/launcher.h"

#include "platform/files.h"
#include "platform/process.h"
#include "splash/native_splash.h"

bool Launcher::initialise() {
    parseCommandLine(arguments);
    if (!readSettings()) return false;
    if (!decideInstanceRole()) return false;
    // A second instance has handed its arguments over: it only waits.
    if (singleInstance && !isFirstInstance) return true;
    if (overrideWorkingDir) setWorkingDirectory();
    return findJavaRuntime();
}

std::int32_t Launcher::run() {
    if (usePairedExecutable) return runPairedExecutable();
    if (singleInstance && !isFirstInstance) return waitForAnswer();

    prepareRuntimeEnvironment();
    if (!isSplashSuppressed(arguments) && !startSplash()) return 0;
    if (!loadJvmLibrary(jvmLibraryPath)) return -1;
    // After an empty class path (already reported) the VM is still created
    // with the options gathered so far.
    (void)assembleVmOptions();
    return runVmThread();
}

void Launcher::setWorkingDirectory() {
    const auto path = executablePath(messageOwnerWindow);
    if (!path) return;
    const auto separator = path->rfind(L'\\');
    if (separator != std::wstring::npos && separator >= 1)
        (void)platform::setCurrentDirectory(path->substr(0, separator));
}

std::int32_t Launcher::runPairedExecutable() {
    // This process runs no application, so a first instance gives up the
    // single-instance channel: a later launch then takes this route too, and
    // its paired executable hands the arguments to the running application.
    closeInstanceChannel();
    auto child = platform::ChildProcess::start(pairedExecutable, platform::commandLine());
    if (!waitForPairedExecutable) {
        child.abandon();  // the child runs on; its handles go with this process
        return 0;
    }
    child.waitForExit();
    return static_cast<std::int32_t>(child.exitCode().value_or(0));
}
