// The splash of the real launcher under Wine: its own window (place, size,
// pixels, styles, lifetime, message box owner), the switches that suppress
// it, the runtime's native splash library (the test runtime's
// splashscreen.dll records its calls), and what a launch loads for it.
//
// The test runtime holds main (or the VM's creation) on an event of the
// test, so that the test looks at the launcher while the splash is up.
#include "e2e/launched_application.h"
#include "fixtures/discovery_fixtures.h"
#include "support/images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace std::chrono_literals;

namespace {

using testsupport::HoldEvent;
using testsupport::NativeSplashVariant;
using testsupport::Picture;
using testsupport::RuntimeRecord;
using testsupport::TempFolder;
using testsupport::TestRuntime;

// The tests find the launcher's own splash by this window class, since its title is expected to be
// empty and so cannot tell it from other windows.
const std::wstring kSplashClass = L"SplashScreenWindow";
// The exit code -1 as the unsigned 32-bit value that a process's exit code is read as; launches
// that never get to run main end with it here.
constexpr std::uint32_t kFailed = 0xFFFFFFFF;

enum class Format { Bmp, Png };

// An image file of the pattern in a folder of its own.
class ImageFile {
public:
    // Members are initialised in the order of their declaration: path_ is built from folder_, so
    // folder_ has to come first. The file itself is written only in the body, once both the path
    // and the picture exist.
    ImageFile(Format format, int width, int height)
        : folder_(L"splash"), picture_(testsupport::patternPicture(width, height)),
          path_(folder_ / (format == Format::Bmp ? L"splash.bmp" : L"splash.png")) {
        if (format == Format::Bmp) testsupport::writeBmp(path_, picture_);
        else testsupport::writePng(path_, picture_);
    }
    [[nodiscard]] const std::wstring& path() const { return path_; }
    [[nodiscard]] const Picture& picture() const { return picture_; }

private:
    TempFolder folder_;
    Picture picture_;
    std::wstring path_;
};

// The script carries only the event's name, so the HoldEvent has to stay alive in the test while
// the launch runs. Main does not go on, and the process does not end by itself, until the test
// calls release().
testjvm::Script holdingMain(const HoldEvent& hold) {
    testjvm::Script script = e2e::applicationScript();
    script.mainHold = hold.name();
    return script;
}

// Returns hidden windows of the class as well as visible ones. The lifetime tests rely on this: an
// empty result means the window is gone, not merely hidden.
std::vector<HWND> splashWindows(const testdriver::Process& process) {
    return testdriver::windowsOfClass(process.id(), kSplashClass);
}

// The launcher's splash window once it is shown; null when none is shown in
// time.
HWND waitForSplash(const testdriver::Process& process, std::chrono::milliseconds timeout = 30s) {
    // The steady clock keeps the limit right even when the system time is set during the wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The look comes before the check of the time, so even a timeout of zero looks once. The loop
    // also ends as soon as the process has ended, since no window can appear after that.
    do {
        for (HWND window : splashWindows(process))
            if (IsWindowVisible(window)) return window;
        std::this_thread::sleep_for(10ms);
    } while (std::chrono::steady_clock::now() < deadline && process.running());
    return nullptr;
}

// Waits until the runtime has recorded the event.
bool waitForEvent(const TestRuntime& runtime, const char* name, std::chrono::milliseconds timeout = 30s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The record is read before the clock, so an event already there counts even with a timeout of
    // zero. The process is not watched here: a launch that ended early without the event is
    // reported only after the whole timeout.
    while (!runtime.record().has(name)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Compares whole names with regard to case, so callers give module names in lower case. A check
// that a module is absent would also pass on an empty list, which is why tests of absence first
// ask for kernel32.dll or jvm.dll.
bool contains(const std::vector<std::wstring>& names, const std::wstring& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Index of the first event of this name; the record's length when absent.
std::size_t position(const RuntimeRecord& record, std::string_view name) {
    // In a record of five events, a missing name gives 5. An EXPECT_LT of two positions therefore
    // fails when the first name is missing, yet passes when only the second is: the presence of
    // the second needs a check of its own.
    const auto& events = record.events();
    std::size_t i = 0;
    while (i < events.size() && events[i].name != name) ++i;
    return i;
}

// Size of the primary screen in pixels, read anew by each caller, so that the expected positions
// follow the screen the test really runs on.
POINT screenSize() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

// Pixels of the window's on-screen part that differ from the picture.
struct Comparison {
    // Stays 0 when nothing of the window is on the screen. No difference is then found either, so
    // a caller has to check this count along with differing.
    int compared = 0;
    int differing = 0;
    std::string firstDifference;
};

// Takes the pixels from the screen rather than from the window, so that what is compared is what a
// user would see. The part of the window beyond the screen's edges is left out, and the offsets dx
// and dy lead from a captured pixel back to its place in the image.
Comparison compareWithScreen(HWND window, const Picture& picture) {
    (void)testdriver::captureWindow(window);  // brought to the front and painted
    const RECT rect = testdriver::windowRect(window);
    const POINT screen = screenSize();
    // The window's rectangle cut to the screen. On a screen of 1280 x 1024, an image of 1301 x
    // 1045 sits at -10,-10 and reaches to 1291,1035; what remains is 0,0 to 1280,1024.
    RECT visible{std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0), std::min<LONG>(rect.right, screen.x),
                 std::min<LONG>(rect.bottom, screen.y)};
    Comparison result;
    // A window of size zero or wholly off the screen leaves an empty or inverted rectangle, which
    // must not reach the capture; the result then says that 0 pixels were compared.
    if (visible.right <= visible.left || visible.bottom <= visible.top) return result;
    const testdriver::Screenshot shot = testdriver::captureScreen(visible);
    // How many columns of the image lie left of the visible part: with the window at -10 this is 0
    // - (-10) = 10, so the screen's column 0 is compared with the image's column 10. The same
    // holds for dy and the rows.
    const int dx = visible.left - rect.left;
    const int dy = visible.top - rect.top;
    // Bounded by the image as well as by the capture, so a window larger than its picture never
    // leads to a read beyond the picture's pixels.
    for (int y = 0; y < shot.height && y + dy < picture.height; ++y) {
        for (int x = 0; x < shot.width && x + dx < picture.width; ++x) {
            ++result.compared;
            const std::uint32_t shown = shot.at(x, y);
            const std::uint32_t expected = picture.at(x + dx, y + dy);
            if (shown == expected) continue;
            // The count goes up for each difference, but the text is made only while the old count
            // is 0. A wholly wrong picture thus costs one message, not one for each pixel.
            if (result.differing++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text, "at %d,%d of the image: shown %06x, image %06x", x + dx, y + dy,
                              static_cast<unsigned>(shown), static_cast<unsigned>(expected));
                result.firstDifference = text;
            }
        }
    }
    return result;
}

// One launch of app.exe with a splash setting and the test runtime.
class SplashLaunch {
public:
    // The lambda is called on the spot, while application_ is being initialised: runtime_ already
    // exists, so prepareRuntime can add libraries to it before the application folder is made and
    // long before anything starts. displayLines replaces whatever display lines base holds; the
    // rest of base is kept.
    SplashLaunch(const std::vector<std::wstring>& displayLines, const testjvm::Script& script,
                 const std::function<void(const TestRuntime&)>& prepareRuntime = {},
                 const e2e::AppSettings& base = {})
        : runtime_(testsupport::JvmVariant::Complete, script), application_(runtime_, [&] {
              // An empty std::function tests as false; calling it would throw, so the default
              // argument simply skips this step.
              if (prepareRuntime) prepareRuntime(runtime_);
              e2e::AppSettings settings = base;
              settings.displayLines = displayLines;
              return settings;
          }()) {}

    const testdriver::Process& start(const std::vector<std::wstring>& arguments = {}) {
        // Replaces the process of an earlier start. The returned reference points into process_,
        // so it holds until the next start or the end of this SplashLaunch.
        process_.emplace(testdriver::Process::start(application_.launchOptions(arguments)));
        return *process_;
    }
    // For tests that change the launch options first, such as the working directory; the options
    // are used as given.
    const testdriver::Process& start(const testdriver::LaunchOptions& options) {
        process_.emplace(testdriver::Process::start(options));
        return *process_;
    }
    // Only valid after start(): before that the optional is empty and must not be dereferenced.
    [[nodiscard]] const testdriver::Process& process() const { return *process_; }
    [[nodiscard]] const TestRuntime& runtime() const { return runtime_; }
    [[nodiscard]] const e2e::ApplicationFolder& application() const { return application_; }
    [[nodiscard]] RuntimeRecord record() const { return runtime_.record(); }

private:
    // The order of these members matters: application_ is built from runtime_, and its initialiser
    // uses it. Destruction runs the other way, so the process object goes before the folders it
    // was started from.
    TestRuntime runtime_;
    e2e::ApplicationFolder application_;
    std::optional<testdriver::Process> process_;
};

// ---- the picture ----

struct PictureCase {
    const char* name;
    Format format;
    int width;
    int height;
    bool pictureOfTheScreen = false;  // for the documentation
};

// GoogleTest finds this through the namespace of the type and prints the case's name in messages;
// without it, it would print the struct's raw bytes.
void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name; }

class SplashPicture : public testing::TestWithParam<PictureCase> {};

// Main is held from before the splash is looked for until all checks of the window are done, so
// the window cannot go away between two of them. Only then is main let go, and the record of the
// finished launch is read.
TEST_P(SplashPicture, IsCentredBorderlessWithoutTaskbarButtonAndShowsTheImagesPixels) {
    const auto& c = GetParam();
    const ImageFile image(c.format, c.width, c.height);
    const HoldEvent hold;
    SplashLaunch launch({L"Splash Screen=" + image.path()}, holdingMain(hold));
    const auto& process = launch.start();
    const HWND splash = waitForSplash(process);
    ASSERT_NE(splash, nullptr) << "no splash window";
    // Main has been reached while the splash is up: the VM runs, and nothing but the release is
    // awaited.
    ASSERT_TRUE(waitForEvent(launch.runtime(), "hold"));

    const POINT screen = screenSize();
    const RECT rect = testdriver::windowRect(splash);
    // Integer division rounds toward zero. At 1280 x 1024, the image of 301 x 203 gives 979 / 2 =
    // 489 and 821 / 2 = 410; the one of 1301 x 1045 gives -21 / 2 = -10 on both axes, where
    // rounding down would give -11.
    EXPECT_EQ(rect.left, (screen.x - c.width) / 2);
    EXPECT_EQ(rect.top, (screen.y - c.height) / 2);
    EXPECT_EQ(rect.right - rect.left, c.width);
    EXPECT_EQ(rect.bottom - rect.top, c.height);
    // Only the largest image gets here. A launcher that moved the window to the screen's edge
    // would show it at 0.
    if (c.width > screen.x) {
        EXPECT_LT(rect.left, 0) << "not clamped to the screen";
    }

    const LONG style = GetWindowLongW(splash, GWL_STYLE);
    const LONG extended = GetWindowLongW(splash, GWL_EXSTYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU)) << "no caption or border";
    EXPECT_TRUE(extended & WS_EX_TOOLWINDOW) << "no taskbar button";
    EXPECT_FALSE(extended & (WS_EX_APPWINDOW | WS_EX_TOPMOST));
    EXPECT_EQ(testdriver::windowText(splash), L"");
    EXPECT_EQ(testdriver::windowOwner(splash), nullptr);
    EXPECT_EQ(GetParent(splash), nullptr);

    const Comparison comparison = compareWithScreen(splash, image.picture());
    // Zero differences mean nothing if hardly a pixel was compared, so at least about half must
    // have been. For 301 x 203 the bound is 30551 of 61103 pixels; for the image larger than the
    // screen it is 666112, with 1310720 visible.
    EXPECT_GT(comparison.compared, c.width * std::min<int>(c.height, screen.y) / 2);
    EXPECT_EQ(comparison.differing, 0) << comparison.firstDifference;
    // A picture of the window alone is taken only when the whole window fits on the screen.
    if (c.width <= screen.x && c.height <= screen.y) {
        EXPECT_TRUE(testdriver::saveScreenshot(splash, e2e::screenshotFolder() + L"\\launcher-splash-" +
                                                           testsupport::wide(c.name) + L".bmp"));
    }
    if (c.pictureOfTheScreen) {
        EXPECT_TRUE(testdriver::saveScreenshot(GetDesktopWindow(),
                                               e2e::screenshotFolder() + L"\\launcher-splash-on-the-screen.bmp"));
    }

    hold.release();
    EXPECT_EQ(process.wait(30s), 0u);
    const auto record = launch.record();
    EXPECT_TRUE(record.mainArguments());
    // GDI+ is still loaded when the VM is destroyed if the launcher showed its own window. Other
    // tests take the missing module as the sign that there was no such window, and this check is
    // what gives that sign its meaning.
    EXPECT_TRUE(contains(record.loadedModulesAtDestroy(), L"gdiplus.dll"));
    EXPECT_EQ(record.unexpectedCalls(), std::vector<std::wstring>{});
}

// The harness's screen is 1280 x 1024: odd differences show the rounding.
INSTANTIATE_TEST_SUITE_P(Images, SplashPicture,
                         testing::Values(PictureCase{"png", Format::Png, 301, 203},
                                         PictureCase{"bmp", Format::Bmp, 301, 203},
                                         PictureCase{"png_601", Format::Png, 601, 401, true},
                                         PictureCase{"larger_than_the_screen", Format::Png, 1301, 1045}),
                         [](const testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

struct ShadowCase {
    const char* name;
    const wchar_t* setting;
    bool shadow;
};

class SplashShadow : public testing::TestWithParam<ShadowCase> {};

// The shadow belongs to the window class, not to the window, so the class style is read from the
// live window and therefore before main is released.
TEST_P(SplashShadow, ClassHasTheDropShadowOnlyForExactlyTrue) {
    const ImageFile image(Format::Png, 64, 48);
    const HoldEvent hold;
    SplashLaunch launch({L"Splash Screen=" + image.path(), std::wstring(L"Splash Screen Shadow=") + GetParam().setting},
                        holdingMain(hold));
    const HWND splash = waitForSplash(launch.start());
    ASSERT_NE(splash, nullptr);
    const DWORD classStyle = GetClassLongW(splash, GCL_STYLE);
    // The two values differ only in CS_DROPSHADOW, 0x20000. Comparing the whole style, not just
    // that bit, also shows that the setting changes nothing else in the class.
    EXPECT_EQ(classStyle, GetParam().shadow ? 0x20808u : 0x808u) << std::hex << classStyle;
    hold.release();
    EXPECT_EQ(launch.process().wait(30s), 0u);
}

// The value is compared with regard to case: "True" and "TRUE" give no shadow, and neither does a
// key without a value.
INSTANTIATE_TEST_SUITE_P(Settings, SplashShadow,
                         testing::Values(ShadowCase{"true", L"true", true}, ShadowCase{"True", L"True", false},
                                         ShadowCase{"TRUE", L"TRUE", false}, ShadowCase{"empty", L"", false}),
                         [](const testing::TestParamInfo<ShadowCase>& info) { return std::string(info.param.name); });

// ---- how long the window lives ----

// main returns, an application thread keeps the VM (and the process) alive
// in DestroyJavaVM: the splash is gone by then.
TEST(SplashLifetime, GoneOnceMainHasReturnedAndTheVmThreadHasEnded) {
    const ImageFile image(Format::Bmp, 80, 60);
    const HoldEvent hold;
    testjvm::Script script = holdingMain(hold);
    // The application's thread outlives main by enough to keep DestroyJavaVM waiting. This is the
    // time in which the next checks look at a process that still runs but whose main is over.
    script.threadMilliseconds = 3000;
    SplashLaunch launch({L"Splash Screen=" + image.path()}, script);
    const auto& process = launch.start();
    ASSERT_NE(waitForSplash(process), nullptr);
    hold.release();
    // Seeing this event means that main has returned and the launcher has gone on to the teardown;
    // looking at the windows any earlier could still find the splash rightly there.
    ASSERT_TRUE(waitForEvent(launch.runtime(), "DestroyJavaVM"));
    EXPECT_TRUE(splashWindows(process).empty()) << "the splash outlived main";
    EXPECT_TRUE(process.running()) << "checked while the application's thread still runs";
    EXPECT_EQ(process.wait(30s), 0u);
    const auto record = launch.record();
    // Confirms from the record that the thread was running when DestroyJavaVM was called and ended
    // only afterwards, so that the test did look at the situation it is about.
    EXPECT_LT(position(record, "app-thread-start"), position(record, "DestroyJavaVM"));
    EXPECT_LT(position(record, "DestroyJavaVM"), position(record, "app-thread-end"));
}

// Main is held until the splash has been seen and then throws. The dialog stays open until the
// test presses a button, so the windows can be looked at calmly while it shows.
TEST(SplashLifetime, GoneRightAfterMainLeftAnExceptionBeforeTheDialogShows) {
    const ImageFile image(Format::Png, 80, 60);
    const HoldEvent hold;
    testjvm::Script script = holdingMain(hold);
    script.end = testjvm::MainEnd::Throw;
    script.stackTrace = L"java.lang.IllegalStateException: from main\n\tat com.example.App.main(App.java:3)";
    e2e::AppSettings base;
    base.applicationLines = {L"Failure Check=Yes"};
    SplashLaunch launch({L"Splash Screen=" + image.path()}, script, {}, base);
    const auto& process = launch.start();
    ASSERT_NE(waitForSplash(process), nullptr);
    hold.release();
    const HWND dialog = testdriver::waitForDialog(process, 30s);
    ASSERT_NE(dialog, nullptr) << "no exception dialog";
    // Looked at once, without waiting: the splash has to be gone by the time the dialog can be
    // found, not some time later.
    EXPECT_TRUE(splashWindows(process).empty()) << "the splash is still there under the dialog";
    // A box shown while the splash exists is owned by it, as SplashOwner shows; no owner here
    // agrees with the splash having gone first.
    EXPECT_EQ(testdriver::windowOwner(dialog), nullptr);
    testdriver::pressButton(dialog, IDOK);  // Ignore
    EXPECT_EQ(process.wait(30s), 0u);
}

struct UnusableImage {
    const char* name;
    // Puts something unusable at the path, or nothing at all. A plain function pointer is enough,
    // since the lambdas given below capture nothing.
    void (*make)(const std::wstring& path);
};

void PrintTo(const UnusableImage& c, std::ostream* out) { *out << c.name; }

class SplashWithoutImage : public testing::TestWithParam<UnusableImage> {};

// A picture that cannot be read must neither stop the launch nor leave a thread behind: main is
// reached, a visible window of no size exists, and the process still ends with 0 after the
// release.
TEST_P(SplashWithoutImage, IsAWindowOfSizeZeroAtTheCentreWhoseThreadStillEnds) {
    const TempFolder folder{L"noimage"};
    const std::wstring path = folder / L"splash.png";
    GetParam().make(path);
    const HoldEvent hold;
    SplashLaunch launch({L"Splash Screen=" + path}, holdingMain(hold));
    const auto& process = launch.start();
    ASSERT_TRUE(waitForEvent(launch.runtime(), "hold"));
    // The window may still be on its way when main starts.
    const HWND splash = waitForSplash(process);
    ASSERT_NE(splash, nullptr);
    const POINT screen = screenSize();
    const RECT rect = testdriver::windowRect(splash);
    // The usual centring with a width and height of 0: on a screen of 1280 x 1024 the window is at
    // 640,512. It still counts as visible for waitForSplash, because IsWindowVisible goes by the
    // window's style and not by its area.
    EXPECT_EQ(rect.left, screen.x / 2);
    EXPECT_EQ(rect.top, screen.y / 2);
    EXPECT_EQ(rect.right, rect.left);
    EXPECT_EQ(rect.bottom, rect.top);
    hold.release();
    EXPECT_EQ(process.wait(30s), 0u) << "the splash thread did not end";
}

INSTANTIATE_TEST_SUITE_P(
    Files, SplashWithoutImage,
    testing::Values(UnusableImage{"missing", [](const std::wstring&) {}},
                    UnusableImage{"folder", [](const std::wstring& path) { testsupport::makeFolders(path); }},
                    UnusableImage{"damaged", [](const std::wstring& path) {
                                      // The eight bytes of the PNG signature, then 300 bytes that
                                      // form no valid chunk: the file begins like a PNG but holds
                                      // no picture. This differs from the empty file, which has
                                      // not even the signature.
                                      testsupport::writeFile(path, std::string("\x89PNG\r\n\x1a\n", 8) +
                                                                       std::string(300, '\x7F'));
                                  }},
                    UnusableImage{"empty", [](const std::wstring& path) { testsupport::writeFile(path, ""); }}),
    [](const testing::TestParamInfo<UnusableImage>& info) { return std::string(info.param.name); });

// ---- the owner of message boxes ----

// The VM's creation fails once the splash is up: the box is owned by the
// splash window; with the splash suppressed the same box has no owner.
TEST(SplashOwner, OwnsTheMessageBoxesShownWhileItExists) {
    const ImageFile image(Format::Png, 80, 60);
    // Both rounds run the same failing launch, so that the switch alone accounts for the box
    // having an owner or not.
    for (const bool suppressed : {false, true}) {
        SCOPED_TRACE(suppressed ? "-nosplash" : "with splash");
        const HoldEvent hold;
        testjvm::Script script = e2e::applicationScript();
        // JNI_ENOMEM, which the launcher turns into the "not enough memory" reason expected below.
        script.createResult = -4;
        // The runtime waits inside the creation of the VM, so the failure and its box come only
        // after the test has found the splash. Without the hold the box could come up before the
        // window does.
        script.createHold = hold.name();
        SplashLaunch launch({L"Splash Screen=" + image.path()}, script);
        const auto& process = launch.start(suppressed ? std::vector<std::wstring>{L"-nosplash"} : std::vector<std::wstring>{});
        ASSERT_TRUE(waitForEvent(launch.runtime(), "hold"));
        // Null in the suppressed round, so the one comparison of the owner below covers both: the
        // splash's handle in the first round, no owner in the second.
        const HWND splash = suppressed ? nullptr : waitForSplash(process);
        if (!suppressed) {
            ASSERT_NE(splash, nullptr);
        }
        hold.release();
        const HWND box = testdriver::waitForDialog(process, 30s);
        ASSERT_NE(box, nullptr);
        const auto content = testdriver::readMessageBox(box);
        EXPECT_EQ(content.text, L"JNI exception: failed to create the Java VM\nReason: not enough memory.\n");
        EXPECT_EQ(content.owner, splash);
        testdriver::pressButton(box, IDOK);
        EXPECT_EQ(process.wait(30s), kFailed);
    }
}

// ---- the switches ----

struct SwitchCase {
    const char* name;
    std::vector<std::wstring> arguments;
    bool suppressed;
};

void PrintTo(const SwitchCase& c, std::ostream* out) { *out << c.name; }

// Each test takes one set of arguments and one kind of splash; the flag is true for the runtime's
// native splash.
class SplashSwitches : public testing::TestWithParam<std::tuple<SwitchCase, bool>> {};

// Either kind of splash: the launcher's own window (GDI+ loaded) or the
// runtime's (its library loaded and started).
TEST_P(SplashSwitches, SuppressEitherKindAndStillReachMain) {
    const auto& [c, native] = GetParam();
    const ImageFile image(Format::Png, 40, 30);
    std::vector<std::wstring> display = {L"Splash Screen=" + image.path()};
    if (native) display.push_back(L"Preffer Native Splash Screen=Yes");
    // The native library is put into the runtime for both kinds, so only the setting decides which
    // one is used, not what happens to be present.
    SplashLaunch launch(display, e2e::applicationScript(),
                        [](const TestRuntime& runtime) { runtime.addNativeSplash(); });
    const auto& process = launch.start(c.arguments);
    EXPECT_EQ(process.wait(30s), 0u);
    const auto record = launch.record();
    // The record's arguments are optional strings, as it can tell a null argument from an empty
    // one; the case's plain strings are converted so that the two lists compare.
    std::vector<std::optional<std::wstring>> expected(c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(record.mainArguments(), expected) << "the switch stays in the arguments";
    const auto modules = record.loadedModulesAtDestroy();
    ASSERT_TRUE(contains(modules, L"kernel32.dll")) << "the record lists the modules";
    // At most one kind shows. With "-NoSplash", which does not suppress, the own kind has GDI+
    // loaded and no SplashInit, and the native kind the reverse; with "-nosplash" neither sign is
    // there for either kind.
    EXPECT_EQ(contains(modules, L"gdiplus.dll"), !c.suppressed && !native) << "the own window";
    EXPECT_EQ(record.has("SplashInit"), !c.suppressed && native) << "the native splash";
    EXPECT_EQ(record.has("splash-load"), !c.suppressed && native);
}

// Five argument sets times two kinds make ten tests. A switch counts in any place among the
// arguments, with "-" or "/", but only as a whole argument in lower case: "-nosplash=yes" and
// "//nosplash" are ordinary arguments.
INSTANTIATE_TEST_SUITE_P(
    Arguments, SplashSwitches,
    testing::Combine(testing::Values(SwitchCase{"dash", {L"-nosplash"}, true},
                                     SwitchCase{"slash_among_others", {L"doc.txt", L"/nosplash", L"x"}, true},
                                     SwitchCase{"other_capitals", {L"-NoSplash"}, false},
                                     SwitchCase{"part_of_an_argument", {L"-nosplash=yes", L"//nosplash"}, false},
                                     SwitchCase{"none", {L"doc.txt"}, false}),
                     testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<SwitchCase, bool>>& info) {
        // The suffix keeps the names apart, as GoogleTest requires: "dash" gives "dash_own" and
        // "dash_native".
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_native" : "_own");
    });

// ---- the runtime's native splash ----

// The hex of the 8-bit text the launcher must hand over: the path in the
// ANSI code page.
std::wstring ansiBytes(const std::wstring& text) {
    // A length of -1 makes the function take the text up to its terminator and count the
    // terminator too, so the size is one more than the bytes wanted.
    const int size = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, bytes.data(), size, nullptr, nullptr);
    // Drops the terminating zero that the conversion wrote, which would otherwise add a "00" to
    // the hex.
    bytes.pop_back();
    std::wstring hex;
    for (const char c : bytes) {
        wchar_t digits[4];
        // The cast keeps a byte beyond ASCII at two digits. Where char is signed, 0xE9 would
        // otherwise be widened to a negative int and come out as ffffffe9, too long for the
        // buffer.
        swprintf(digits, 4, L"%02x", static_cast<unsigned char>(c));
        hex += digits;
    }
    return hex;
}

class NativeSplashChoice : public testing::TestWithParam<const wchar_t*> {};

// Nothing is held here: the launch runs to its end, and the test then reads the names handed over,
// the order of the calls and their threads from the record.
TEST_P(NativeSplashChoice, StartsTheRuntimesLibraryWithTheEightBitNameAndClosesItAtTheEnd) {
    // A name with a character of the ANSI code page beyond ASCII. The
    // library is only handed the name, so the file need not exist (Wine
    // cannot make such names without the Unix locale installed).
    const TempFolder folder{L"native"};
    const std::wstring imagePath = folder / L"splash-\u00E9t\u00E9.png";
    const std::wstring expectedBytes = ansiBytes(imagePath);
    // A precondition of the test, not a check of the launcher: under a code page that has no such
    // byte, the comparison of the 8-bit names would say nothing about characters beyond ASCII.
    ASSERT_NE(expectedBytes.find(L"e9"), std::wstring::npos) << "the code page holds \u00E9 as one byte";
    SplashLaunch launch({L"Splash Screen=" + imagePath, std::wstring(L"Preffer Native Splash Screen=") + GetParam()},
                        e2e::applicationScript(), [](const TestRuntime& runtime) { runtime.addNativeSplash(); });
    EXPECT_EQ(launch.start().wait(30s), 0u);

    const auto record = launch.record();
    const auto loaded = record.first("splash-load");
    ASSERT_TRUE(loaded) << "the library was not loaded";
    // Windows paths do not depend on case, so the comparison ignores it. What counts is that the
    // library comes from the runtime's own bin folder.
    EXPECT_EQ(_wcsicmp(loaded->field(0).c_str(), (launch.runtime().binFolder() + L"\\splashscreen.dll").c_str()), 0);
    const auto loadFile = record.first("SplashLoadFile");
    const auto jarName = record.first("SplashSetFileJarName");
    ASSERT_TRUE(loadFile && jarName);
    // Field 0 is the hex of the bytes as received, field 1 the same name as text. The bytes show a
    // wrong encoding directly, where the text alone might hide it.
    EXPECT_EQ(loadFile->field(0), expectedBytes);
    EXPECT_EQ(loadFile->field(1), imagePath);
    EXPECT_EQ(jarName->field(0), expectedBytes);
    EXPECT_EQ(jarName->field(1), imagePath);
    ASSERT_EQ(jarName->fields.size(), 3u);
    // The field's optional is asked first, because a null pointer and an empty string are
    // different things to the library, and here it must be the empty string.
    EXPECT_TRUE(jarName->fields[2].has_value()) << "an empty jar name, not null";
    EXPECT_EQ(jarName->field(2), L"");

    // Started in this order, before the VM; closed once, by the teardown,
    // on the main thread.
    EXPECT_LT(position(record, "SplashInit"), position(record, "SplashLoadFile"));
    EXPECT_LT(position(record, "SplashLoadFile"), position(record, "SplashSetFileJarName"));
    EXPECT_LT(position(record, "SplashSetFileJarName"), position(record, "load"));
    ASSERT_EQ(record.all("SplashClose").size(), 1u);
    // The library stays open until the VM is fully gone, not merely until its destruction has
    // begun.
    EXPECT_LT(position(record, "DestroyJavaVM-returned"), position(record, "SplashClose"));
    EXPECT_EQ(record.first("SplashClose")->threadId, record.first("SplashInit")->threadId);
    EXPECT_EQ(record.first("SplashInit")->threadId, record.loadingThread());
    EXPECT_FALSE(contains(record.loadedModulesAtDestroy(), L"gdiplus.dll")) << "no own window as well";
}

// Unlike the shadow's "true" and the -nosplash switch, this preference is taken in any mix of
// capitals tried here.
INSTANTIATE_TEST_SUITE_P(AnyCase, NativeSplashChoice, testing::Values(L"Yes", L"yes", L"YES"));

struct FailureCase {
    const char* name;
    void (*script)(testjvm::Script& script);
    const wchar_t* message;
    // Whether the launch got as far as a VM; it decides whether a DestroyJavaVM is expected in the
    // record.
    bool vmCreated;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class NativeSplashOnFailure : public testing::TestWithParam<FailureCase> {};

// The run phase fails: SplashClose is called there, and only there. Where
// the VM was created, the teardown destroys it afterwards, which shows that
// the close came first.
TEST_P(NativeSplashOnFailure, IsClosedOnceBeforeTheRunPhaseReturns) {
    const ImageFile image(Format::Png, 40, 30);
    testjvm::Script script = e2e::applicationScript();
    GetParam().script(script);
    SplashLaunch launch({L"Splash Screen=" + image.path(), L"Preffer Native Splash Screen=Yes"}, script,
                        [](const TestRuntime& runtime) { runtime.addNativeSplash(); });
    // No hold is needed, as main never runs: the launch goes to its end while its message boxes
    // are collected and answered.
    const auto outcome = e2e::runAnsweringBoxes(launch.application().launchOptions());
    EXPECT_EQ(outcome.exitCode, kFailed);
    ASSERT_EQ(outcome.boxes.size(), 1u);
    EXPECT_EQ(outcome.boxes[0].text, GetParam().message);
    EXPECT_EQ(outcome.boxes[0].owner, nullptr) << "the native splash owns no box";

    const auto record = launch.record();
    ASSERT_TRUE(record.has("SplashInit"));
    ASSERT_EQ(record.all("SplashClose").size(), 1u);
    EXPECT_LT(position(record, "JNI_CreateJavaVM-returned"), position(record, "SplashClose"));
    EXPECT_EQ(record.has("DestroyJavaVM"), GetParam().vmCreated);
    // Without a VM there is no DestroyJavaVM, and position() would give the record's length for
    // it: the comparison would pass without showing anything.
    if (GetParam().vmCreated) {
        EXPECT_LT(position(record, "SplashClose"), position(record, "DestroyJavaVM"));
    }
}

// The two cases fail on either side of the VM's creation: without a main method the VM exists
// already, while JNI_EINVAL (-6) means that there never was one.
INSTANTIATE_TEST_SUITE_P(
    Failures, NativeSplashOnFailure,
    testing::Values(FailureCase{"no_main", [](testjvm::Script& s) { s.hasMain = false; },
                                L"No main method found in specified class.\n", true},
                    FailureCase{"vm_not_created", [](testjvm::Script& s) { s.createResult = -6; },
                                L"JNI exception: failed to create the Java VM\nReason: invalid arguments.\n", false}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

struct FallbackCase {
    const char* name;
    const wchar_t* preference;
    std::optional<NativeSplashVariant> library;  // nullopt: the runtime has none
    bool loaded;                                  // the library is loaded
};

void PrintTo(const FallbackCase& c, std::ostream* out) { *out << c.name; }

class NativeSplashFallback : public testing::TestWithParam<FallbackCase> {};

// Each case leaves the native splash unused for a different reason, and the launcher must then
// fall back to its own window. Main is held so that this window can be seen.
TEST_P(NativeSplashFallback, ShowsTheOwnWindow) {
    const auto& c = GetParam();
    const ImageFile image(Format::Png, 40, 30);
    const HoldEvent hold;
    SplashLaunch launch({L"Splash Screen=" + image.path(), std::wstring(L"Preffer Native Splash Screen=") + c.preference},
                        holdingMain(hold), [&](const TestRuntime& runtime) {
                            if (c.library) runtime.addNativeSplash(*c.library);
                        });
    const auto& process = launch.start();
    EXPECT_NE(waitForSplash(process), nullptr) << "no own window";
    hold.release();
    EXPECT_EQ(process.wait(30s), 0u);

    const auto record = launch.record();
    EXPECT_EQ(record.has("splash-load"), c.loaded);
    EXPECT_EQ(contains(record.loadedModulesAtDestroy(), L"splashscreen.dll"), c.loaded);
    // In the case of the missing export this shows that no start call is made when one of them is
    // lacking, even though the others are there: the native splash is not begun halfway.
    EXPECT_FALSE(record.has("SplashInit"));
    EXPECT_FALSE(record.has("SplashLoadFile"));
    // A library that was loaded has its SplashClose called at the end all the same.
    EXPECT_EQ(record.all("SplashClose").size(), c.loaded ? 1u : 0u);
    if (c.loaded) {
        EXPECT_LT(position(record, "DestroyJavaVM-returned"), position(record, "SplashClose"));
    }
}

// Only the first case loads the library, since what it lacks can be found out only after loading.
// With "No" or an empty preference a complete library is present and still left alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, NativeSplashFallback,
    testing::Values(FallbackCase{"library_lacks_a_start_export", L"Yes", NativeSplashVariant::WithoutSetFileJarName, true},
                    FallbackCase{"no_library_in_the_runtime", L"Yes", std::nullopt, false},
                    FallbackCase{"not_preferred", L"No", NativeSplashVariant::Complete, false},
                    FallbackCase{"preference_empty", L"", NativeSplashVariant::Complete, false}),
    [](const testing::TestParamInfo<FallbackCase>& info) { return std::string(info.param.name); });

// The runtime's splash library imports a library of its own folder: it is
// found there, and a copy beside the launcher or in the current directory
// is never taken, even when the runtime lacks its own.
TEST(NativeSplashDependencies, ComeFromTheRuntimesFolderNeverTheApplicationsOrTheCurrentDirectory) {
    const ImageFile image(Format::Png, 40, 30);
    const std::wstring dependency = testsupport::builtFile(L"testruntime\\splash_dependency.dll");
    // The two rounds differ only in whether the runtime's bin folder holds the dependency. The
    // copies beside the launcher and in the current directory are there in both, ready to be taken
    // by a search that looks in the wrong place.
    for (const bool inRuntime : {true, false}) {
        SCOPED_TRACE(inRuntime ? "beside the splash library" : "only beside the launcher and in the current directory");
        const TempFolder current{L"cwd"};
        SplashLaunch launch({L"Splash Screen=" + image.path(), L"Preffer Native Splash Screen=Yes"},
                            e2e::applicationScript(), [&](const TestRuntime& runtime) {
                                runtime.addNativeSplash(NativeSplashVariant::WithDependency);
                                if (inRuntime) testsupport::copyFile(dependency, runtime.binFolder() + L"\\splash_dependency.dll");
                            });
        testsupport::copyFile(dependency, launch.application().path() + L"\\splash_dependency.dll");
        testsupport::copyFile(dependency, current / L"splash_dependency.dll");
        auto options = launch.application().launchOptions();
        // Makes the folder with the second copy the launcher's current directory; without this,
        // that copy would prove nothing.
        options.workingDirectory = current.path();
        EXPECT_EQ(launch.start(options).wait(30s), 0u);

        const auto record = launch.record();
        EXPECT_EQ(record.has("SplashInit"), inRuntime);
        if (inRuntime) {
            EXPECT_EQ(record.first("SplashInit")->field(0), L"1");
        }
        // The dependency leaves a ".loaded" file beside the copy that was loaded, so the place of
        // the mark tells which of the three copies was taken. In the second round no mark may
        // appear anywhere.
        EXPECT_EQ(testsupport::fileExists(launch.runtime().binFolder() + L"\\splash_dependency.dll.loaded"), inRuntime);
        EXPECT_FALSE(testsupport::fileExists(launch.application().path() + L"\\splash_dependency.dll.loaded"))
            << "taken from beside the launcher";
        EXPECT_FALSE(testsupport::fileExists(current / L"splash_dependency.dll.loaded"))
            << "taken from the current directory";
        // Without its dependency the library cannot be loaded: the own window.
        EXPECT_EQ(contains(record.loadedModulesAtDestroy(), L"gdiplus.dll"), !inRuntime);
    }
}

// ---- what a launch loads ----

// Even with a native splash preferred and present, and a shadow asked for.
// The "Display" keys have no companion section: an image named only in
// [Display+] is no splash either.
TEST(SplashLoading, WithoutSplashScreenNeitherGdiPlusNorASplashLibraryIsLoaded) {
    const ImageFile image(Format::Png, 40, 30);
    const std::vector<std::wstring> others = {L"Splash Screen Shadow=true", L"Preffer Native Splash Screen=Yes"};
    // Two ways of having no splash image: the key is present but empty, or it stands under a
    // section that the launcher does not read for it.
    for (const auto& display : {std::vector<std::wstring>{L"Splash Screen="},
                                std::vector<std::wstring>{L"[Display+]", L"Splash Screen=" + image.path()}}) {
        SCOPED_TRACE(testsupport::utf8(display.back()));
        std::vector<std::wstring> lines = others;
        // The other settings have to come before these lines: after the "[Display+]" heading they
        // would belong to that section, and the native preference and the shadow would no longer
        // be asked for.
        lines.insert(lines.end(), display.begin(), display.end());
        SplashLaunch launch(lines, e2e::applicationScript(), [](const TestRuntime& runtime) { runtime.addNativeSplash(); });
        EXPECT_EQ(launch.start().wait(30s), 0u);
        const auto record = launch.record();
        // Looks at both moments, so that a library loaded only at the start, or only later during
        // the run, is noticed.
        for (const auto& modules : {record.loadedModules(), record.loadedModulesAtDestroy()}) {
            ASSERT_TRUE(contains(modules, L"jvm.dll")) << "the record lists the modules";
            EXPECT_FALSE(contains(modules, L"gdiplus.dll"));
            EXPECT_FALSE(contains(modules, L"splashscreen.dll"));
        }
        EXPECT_FALSE(record.has("splash-load"));
    }
}

// A gdiplus.dll beside the launcher and one in the current directory, with
// Wine told to prefer such copies to its own: the splash still shows its
// picture, and neither copy is loaded.
TEST(SplashLoading, GdiPlusComesFromTheSystemFolderOnly) {
    const ImageFile image(Format::Png, 50, 40);
    const HoldEvent hold;
    SplashLaunch launch({L"Splash Screen=" + image.path()}, holdingMain(hold));
    const TempFolder current{L"cwd"};
    const std::wstring planted = fixtures::fixtureFile(L"planted\\gdiplus.dll");
    testsupport::copyFile(planted, launch.application().path() + L"\\gdiplus.dll");
    testsupport::copyFile(planted, current / L"gdiplus.dll");
    testsupport::copyFile(fixtures::fixtureFile(L"load_library_probe.exe"),
                          launch.application().path() + L"\\planted-gdiplus-probe.exe");
    // WINEDLLOVERRIDES given to CreateProcessW does not reach the child's
    // loader; Wine's per-program setting in the registry does.
    fixtures::RegistryKeys overrides;
    // Wine keeps this setting by the name of the program, so the launcher and the probe each need
    // an entry. "native,builtin" makes it try a DLL file it finds before its own one.
    for (const wchar_t* program : {L"app.exe", L"planted-gdiplus-probe.exe"})
        ASSERT_TRUE(overrides.add(HKEY_CURRENT_USER,
                                  std::wstring(L"Software\\Wine\\AppDefaults\\") + program + L"\\DllOverrides", 0,
                                  {{L"gdiplus", L"native,builtin"}}));
    // The planted copy does show when a program takes it through the search path.
    testdriver::LaunchOptions probe;
    // The probe lies in the launcher's folder because the ordinary search for a DLL begins in the
    // program's own folder, where the planted copy is.
    probe.executable = launch.application().path() + L"\\planted-gdiplus-probe.exe";
    probe.arguments = {L"gdiplus.dll"};
    ASSERT_EQ(testdriver::runToEnd(probe, 20s), 0u);
    ASSERT_TRUE(testsupport::fileExists(launch.application().path() + L"\\gdiplus.dll.loaded"))
        << "the planted copy proves nothing";
    // The probe's mark has to go before the launcher starts, or the check at the end would find it
    // and blame the launcher.
    ASSERT_TRUE(DeleteFileW((launch.application().path() + L"\\gdiplus.dll.loaded").c_str()));

    auto options = launch.application().launchOptions();
    options.workingDirectory = current.path();
    const auto& process = launch.start(options);
    const HWND splash = waitForSplash(process);
    ASSERT_NE(splash, nullptr);
    const Comparison comparison = compareWithScreen(splash, image.picture());
    // The image lies wholly on the screen, so all 2000 pixels have to be compared. A right picture
    // shows that a working GDI+ was loaded, and not just that the planted one was refused.
    EXPECT_EQ(comparison.compared, 50 * 40);
    EXPECT_EQ(comparison.differing, 0) << comparison.firstDifference;
    hold.release();
    EXPECT_EQ(process.wait(30s), 0u);
    // Asked only after the process has ended, so that a copy loaded at any time of the run, even
    // during the teardown, would have left its mark.
    EXPECT_FALSE(testsupport::fileExists(launch.application().path() + L"\\gdiplus.dll.loaded"));
    EXPECT_FALSE(testsupport::fileExists(current / L"gdiplus.dll.loaded"));
}

} // namespace
