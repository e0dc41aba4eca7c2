#include "config/settings_paths.h"
#include "core/launcher.h"
#include "core/launch_steps.h"

#include "platform/files.h"
#include "platform/full_path.h"
#include "platform/process.h"
#include "splash/native_splash.h"
#include "version.h"

namespace {

// What the record notes of the start: the command line as the process got
// it and the arguments made of it.
void recordStart(const Launcher& launcher) {
    const LaunchRecord& record = launcher.record;
    record.note("launch", {{"launcher", LAUNCHER_VERSION_TEXT},
                           {"form", launcher.form == LauncherForm::Console ? "console" : "windowed"},
                           {"process", platform::currentProcessId()},
                           {"working-directory", platform::fullPathName(L".")}});
    record.note("command line", {{"text", platform::commandLine()}});
    for (std::size_t index = 0; index < launcher.arguments.size(); ++index)
        record.note("argument", {{"index", index}, {"text", launcher.arguments[index]}});
}

} // namespace

bool Launcher::initialise() {
    const auto fail = [this](const char* reason) {
        exitReason = reason;
        return false;
    };
    parseCommandLine(arguments);
    if (record.enabled()) recordStart(*this);
    launchsteps::stamp("command-line");
    if (!readSettings()) return fail("settings-not-read");
    launchsteps::stamp("settings");
    if (!decideInstanceRole()) return fail("arguments-not-handed-over");
    launchsteps::stamp("single-instance-role");
    // A second instance has handed its arguments over: it only waits.
    if (singleInstance && !isFirstInstance) return true;
    if (overrideWorkingDir) setWorkingDirectory();
    if (!findJavaRuntime()) return fail("no-runtime-chosen");
    launchsteps::stamp("runtime-search");
    return true;
}

std::int32_t Launcher::run() {
    if (usePairedExecutable.value) return runPairedExecutable();
    if (singleInstance && !isFirstInstance) return waitForAnswer();

    if (!checkModuleSupport()) {
        exitReason = "runtime-without-modules";
        return -1;
    }
    prepareRuntimeEnvironment();
    launchsteps::stamp("runtime-environment");
    // A console launch creates no window, a splash's neither.
    if (form == LauncherForm::Console) {
        record.note("splash", {{"kind", "none"}, {"reason", "console"}});
    } else if (isSplashSuppressed(arguments)) {
        record.note("splash", {{"kind", "none"}, {"reason", "nosplash-argument"}});
    } else if (!startSplash()) {
        exitReason = "splash-settings-not-read";
        return 0;
    }
    launchsteps::stamp("splash");
    if (!loadJvmLibrary(jvmLibraryPath)) {
        exitReason = "jvm-library-not-loaded";
        return -1;
    }
    launchsteps::stamp("jvm-library");
    // After an empty class path (already reported) the VM is still created
    // with the options gathered so far.
    (void)assembleVmOptions();
    launchsteps::stamp("vm-options");
    offerStartupCache();
    launchsteps::stamp("startup-cache");
    return runVmThread();
}

void Launcher::setWorkingDirectory() {
    const auto path = executablePath(messageOwner());
    if (!path) return;
    const auto separator = path->rfind(L'\\');
    if (separator != std::wstring::npos && separator >= 1) {
        const std::wstring folder = path->substr(0, separator);
        const bool changed = platform::setCurrentDirectory(folder);
        record.note("working directory", {{"path", folder}, {"changed", changed}});
    }
}

std::int32_t Launcher::runPairedExecutable() {
    // This process runs no application, so a first instance gives up the
    // single-instance channel: a later launch then takes this route too, and
    // its paired executable hands the arguments to the running application.
    closeInstanceChannel();
    // A console launcher's pair reads and writes where it does.
    auto child = platform::ChildProcess::start(
        pairedExecutable.value, platform::commandLine(),
        form == LauncherForm::Console ? platform::ChildStreams::Ours : platform::ChildStreams::Default);
    record.note("paired executable",
                {{"path", pairedExecutable}, {"started", child.started()}, {"waits", waitForPairedExecutable}});
    if (!waitForPairedExecutable.value) {
        child.abandon();  // the child runs on; its handles go with this process
        exitReason = "paired-executable-started";
        return 0;
    }
    child.waitForExit();
    const auto code = child.exitCode();
    exitReason = code ? "paired-executable-exit-code" : "paired-executable-exit-code-unknown";
    return static_cast<std::int32_t>(code.value_or(0));
}
