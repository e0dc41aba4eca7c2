// The thread of the launcher's own splash window, and how it is ended.
#include "core/launcher.h"
#include "splash/splash_window.h"

namespace {
// How long closeSplashWindow waits for the thread between two WM_QUITs.
constexpr std::uint32_t kQuitRetryMilliseconds = 10;
} // namespace

void Launcher::startSplashWindow() {
    splashWindow = std::make_unique<SplashWindow>();
    splashThread = platform::Thread::start(&Launcher::splashThreadMain, this);
    // Without its thread there is no window to close.
    if (!splashThread) splashWindow.reset();
}

std::uint32_t Launcher::splashThreadMain(void* argument) {
    auto& launcher = *static_cast<Launcher*>(argument);
    SplashWindow& window = *launcher.splashWindow;
    const platform::WindowHandle handle =
        window.createSplashWindow(launcher.splashImagePath, wantsSplashShadow(launcher.splashShadowText));
    launcher.messageOwnerWindow = handle;
    window.show();
    platform::runMessageLoop();
    // Message boxes have an owner only while the window exists.
    launcher.messageOwnerWindow = nullptr;
    window.destroy();
    return 0;
}

void Launcher::closeSplashWindow() {
    const std::lock_guard guard(splashWindowLock);
    if (!splashWindow) return;
    // A WM_QUIT posted before the thread has a message queue is lost, so it
    // is posted again until the thread has ended; one that arrives while the
    // thread still creates its window waits in the queue.
    do {
        (void)platform::postQuit(splashThread.id());
    } while (!splashThread.waitFor(kQuitRetryMilliseconds));
    splashThread = platform::Thread();
    splashWindow.reset();
}
