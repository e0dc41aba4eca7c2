/*
 * Chooses and starts the splash for the launcher. startSplash reads the image path and the display
 * settings, tries the runtime's splash library when the settings prefer it, and falls back to the
 * launcher's own window when the library is missing or cannot start. The image path and shadow
 * text go into launcher members, which have to be set before either kind starts. The library's
 * close function goes to nativeSplashClose, to be called later.
 */
#include "splash/native_splash.h"

#include "config/settings_paths.h"
#include "config/settings_file.h"
#include "config/settings_switches.h"
#include "core/launcher.h"
#include "platform/files.h"
#include "platform/library.h"
#include "splash/splash_window.h"
#include "vmoptions/option_text.h"
#include "vmoptions/path_rules.h"

namespace {

// The library's exports, plain C functions. Their results are not used.
using SplashInitFunction = void (*)();
using SplashLoadFileFunction = int (*)(const char* fileName);
using SplashSetFileJarNameFunction = void (*)(const char* fileName, const char* jarName);

} // namespace

bool isSplashSuppressed(const ArgumentList& arguments) {
    return containsArgument(arguments, L"-nosplash") || containsArgument(arguments, L"/nosplash");
}

std::wstring nativeSplashLibraryCandidate(const std::wstring& jvmLibraryPath, const std::wstring& fileName) {
    std::wstring folder = runtimeBinFolderOf(jvmLibraryPath);
    // An empty folder has to leave here, since back() on an empty string is undefined.
    if (folder.empty()) return {};
    if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
    return folder + fileName;
}

std::wstring nativeSplashLibraryPath(const std::wstring& jvmLibraryPath, const std::wstring& fileName) {
    std::wstring candidate = nativeSplashLibraryCandidate(jvmLibraryPath, fileName);
    // The test for an empty candidate comes first, so that only a real path is looked up on disk.
    if (candidate.empty() || !platform::pathExists(candidate)) return {};
    return candidate;
}

// False means only that no settings file path was found. A missing image or a splash thread that
// does not start is recorded and still gives true.
bool Launcher::startSplash() {
    const auto settingsPath = settingsFilePath(messageOwner());
    if (!settingsPath) return false;
    std::wstring preferNative;
    {
        const ProfileSettingsFile settings(*settingsPath, record, "section", settingsFileIndex(*settingsPath));
        // Kept in a member because the splash thread reads it after this function has moved on;
        // the same holds for the shadow text.
        splashImagePath = settings.readValue(L"Display", L"Splash Screen");
        splashShadowText = settings.readValue(L"Display", L"Splash Screen Shadow");
        // The lookup uses the key exactly as spelled here, so another spelling would miss the
        // value in files that use this one.
        preferNative = settings.readValue(L"Display", L"Preffer Native Splash Screen");
    }
    if (splashImagePath.empty()) {
        record.note("splash", {{"kind", "none"}, {"reason", "no-image"}});
        return true;
    }
    if (isYesInAnyCase(preferNative)) {
        const auto inRuntime = [](const std::wstring& jvmLibrary) {
            return nativeSplashLibraryPath(jvmLibrary, kNativeSplashLibrary);
        };
        const Marked<std::wstring> library = jvmLibraryPath.map(inRuntime);
        if (library.value.empty()) {
            if (record.enabled()) {
                // The library path is empty at this point, so the candidate is built again,
                // without the check on disk, to record where the library was expected.
                const auto candidate = [](const std::wstring& jvmLibrary) {
                    return nativeSplashLibraryCandidate(jvmLibrary, kNativeSplashLibrary);
                };
                record.note("native splash", {{"library", jvmLibraryPath.map(candidate)},
                                              {"started", false},
                                              {"reason", "not-found"}});
            }
        } else if (startNativeSplash(library)) {
            record.note("splash", {{"kind", "native"}, {"library", library}, {"image", splashImagePath}});
            return true;
        }
    }
    // Reached when the native splash is not wanted, not found or not started; in the last case
    // startNativeSplash has already recorded the reason.
    startSplashWindow();
    // startSplashWindow resets this pointer when its thread cannot start, so the pointer tells the
    // two outcomes apart.
    if (splashWindow)
        record.note("splash", {{"kind", "window"}, {"image", splashImagePath},
                               {"shadow", wantsSplashShadow(splashShadowText)}});
    else
        record.note("splash", {{"kind", "none"}, {"reason", "thread-not-started"}});
    return true;
}

// True once the three calls into the library have been made; whether the image could be loaded is
// not checked. On false the caller shows its own window instead.
bool Launcher::startNativeSplash(const Marked<std::wstring>& libraryPath) {
    platform::Library library =
        platform::Library::loadRuntimeLibrary(libraryPath.value, runtimeBinFolderOf(jvmLibraryPath.value));
    if (!library) {
        record.note("native splash", {{"library", libraryPath}, {"started", false}, {"reason", "not-loaded"}});
        return false;
    }
    const auto init = reinterpret_cast<SplashInitFunction>(library.symbol("SplashInit"));
    const auto loadFile = reinterpret_cast<SplashLoadFileFunction>(library.symbol("SplashLoadFile"));
    const auto setFileJarName = reinterpret_cast<SplashSetFileJarNameFunction>(library.symbol("SplashSetFileJarName"));
    // Stored before the exports are checked, so the early return below leaves it held as well. A
    // missing SplashClose is not a reason to fail: null simply leaves nothing to call.
    nativeSplashClose.set(reinterpret_cast<PendingCall::Function>(library.symbol("SplashClose")));
    // The runtime's library stays loaded for the life of the process, also
    // when it cannot start: its SplashClose is still to be called.
    library.keepLoaded();
    if (!init || !loadFile || !setFileJarName) {
        record.note("native splash", {{"library", libraryPath}, {"started", false}, {"reason", "missing-export"}});
        return false;
    }
    // The exports take narrow strings; this one has to outlive both calls that receive its
    // pointer.
    const std::string imageName = toAnsi(splashImagePath);
    // SplashInit sets up the library's state and so has to come before the load.
    init();
    (void)loadFile(imageName.c_str());
    // Gives the library the name from which java.awt.SplashScreen reports the image's URL.
    setFileJarName(imageName.c_str(), "");
    return true;
}
