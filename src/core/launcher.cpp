#include "core/launcher.h"

#include "platform/process.h"

Launcher::~Launcher() {
    closeSplashWindow();
    // For an ordinary application this is where the main thread waits until
    // the Java application's non-daemon threads have ended.
    if (javaVm) {
        javaVm->DestroyJavaVM();
        javaVm = nullptr;
    }
    closeInstanceChannel();
    mainStartedEvent = platform::Event();
    nativeSplashClose.fire();
}

int runLauncherProcess() {
    int exitCode = -1;
    {
        Launcher launcher;
        platform::useSystemDefaultThreadLocale();
        platform::touchWindowManager();
        exitCode = launcher.initialise() ? launcher.run() : -1;
    }
    platform::releaseWindowFramework();
    return exitCode;
}
