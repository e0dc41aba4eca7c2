/*
 * Runs a launcher process from start to exit code and tears it down in a fixed order. The record
 * lives outside the block that holds the Launcher, because the destructor still writes to it.
 */
#include "core/launcher.h"

#include "core/launch_steps.h"
#include "platform/process.h"

Launcher::~Launcher() {
    closeSplashWindow();
    // For an ordinary application this is where the main thread waits until
    // the Java application's non-daemon threads have ended.
    if (javaVm) {
        record.note("teardown", {{"step", "destroy-vm"}});
        javaVm->DestroyJavaVM();
        javaVm = nullptr;
        record.note("teardown", {{"step", "vm-destroyed"}});
    }
    // The VM makes its archive while exiting, so this has to come after DestroyJavaVM.
    settleStartupCache();
    forgetVmExit();
    closeInstanceChannel();
    mainStartedEvent = platform::Event();
    nativeSplashClose.fire();
}

int runLauncherProcess(LauncherForm form) {
    launchsteps::stamp("static-constructors");
    LaunchRecord record;
    record.openFromEnvironment();
    launchsteps::stamp("launch-record");
    int exitCode = -1;
    const char* reason = nullptr;
    {
        Launcher launcher(record, form);
        platform::useSystemDefaultThreadLocale();
        platform::touchWindowManager();
        launchsteps::stamp("thread-locale-and-window-manager");
        exitCode = launcher.initialise() ? launcher.run() : -1;
        // Copied out here, since the Launcher is already gone when the exit line is written.
        reason = launcher.exitReason;
    }
    platform::releaseWindowFramework();
    record.note("exit", {{"code", exitCode}, {"reason", reason}});
    return exitCode;
}
