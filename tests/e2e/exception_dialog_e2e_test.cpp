// The exception dialog of the real launcher: the test runtime's main leaves
// an exception with a given stack trace, "Failure Check" is on, and the test
// driver reads the dialog, answers it and takes its picture.
#include "e2e/launched_application.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using testsupport::TestRuntime;

constexpr int stackTraceBox = 208;
constexpr int groupBox = 209;
constexpr int ignoreButton = IDOK;
constexpr int stopButton = IDCANCEL;

// Characters of several scripts and one outside the Basic Multilingual Plane.
const std::wstring stackTrace = L"java.lang.IllegalStateException: Gr\u00FC\u00DFe \u4E16\u754C \u03A9\u0416 \U0001D11E\n"
                                L"\tat com.example.App.main(App.java:7)\n"
                                L"\tat java.base/java.lang.Thread.run(Thread.java:833)";
// As the dialog must show it: the lines as the print stream wrote them.
const std::wstring shownTrace = L"java.lang.IllegalStateException: Gr\u00FC\u00DFe \u4E16\u754C \u03A9\u0416 \U0001D11E\r\n"
                                L"\tat com.example.App.main(App.java:7)\r\n"
                                L"\tat java.base/java.lang.Thread.run(Thread.java:833)\r\n";

testjvm::Script throwingScript() {
    testjvm::Script script = e2e::applicationScript();
    script.end = testjvm::MainEnd::Throw;
    script.stackTrace = stackTrace;
    return script;
}

e2e::AppSettings failureCheck() {
    e2e::AppSettings settings;
    settings.applicationLines = {L"Failure Check=Yes"};
    return settings;
}

bool isExceptionDialog(HWND window) {
    return testdriver::windowClass(window) == L"#32770" && GetDlgItem(window, stackTraceBox) != nullptr;
}

// One launch that shows the dialog.
class ShownDialog {
public:
    explicit ShownDialog(const testjvm::Script& script = throwingScript())
        : runtime_(testsupport::JvmVariant::Complete, script), application_(runtime_, failureCheck()) {
        process_.emplace(testdriver::Process::start(application_.launchOptions()));
        dialog_ = testdriver::waitForWindow(*process_, 30s, isExceptionDialog);
    }

    [[nodiscard]] HWND dialog() const { return dialog_; }
    [[nodiscard]] const testdriver::Process& process() const { return *process_; }
    [[nodiscard]] testsupport::RuntimeRecord record() const { return runtime_.record(); }
    [[nodiscard]] std::wstring text(int control) const {
        return testdriver::windowText(GetDlgItem(dialog_, control));
    }

private:
    TestRuntime runtime_;
    e2e::ApplicationFolder application_;
    std::optional<testdriver::Process> process_;
    HWND dialog_ = nullptr;
};

TEST(ExceptionDialog, ShowsTheStackTraceReadOnlyWithItsCharactersIntact) {
    ShownDialog shown;
    ASSERT_NE(shown.dialog(), nullptr) << "no exception dialog";
    EXPECT_EQ(shown.text(stackTraceBox), shownTrace);
    const LONG style = GetWindowLongW(GetDlgItem(shown.dialog(), stackTraceBox), GWL_STYLE);
    EXPECT_TRUE(style & ES_READONLY);
    EXPECT_TRUE(style & ES_MULTILINE);
    EXPECT_EQ(testdriver::windowText(shown.dialog()), L"Java Exception");
    EXPECT_EQ(shown.text(ignoreButton), L"Ignore");
    EXPECT_EQ(shown.text(stopButton), L"Stop");

    // The VM thread shows it, after the trace was printed into a buffer.
    const auto record = shown.record();
    const auto printed = record.first("printStackTrace");
    ASSERT_TRUE(printed);
    EXPECT_EQ(printed->field(1), L"buffer");
    DWORD dialogProcess = 0;
    const DWORD dialogThread = GetWindowThreadProcessId(shown.dialog(), &dialogProcess);
    EXPECT_EQ(dialogThread, record.first("JNI_CreateJavaVM")->threadId);
    EXPECT_EQ(record.unexpectedCalls(), std::vector<std::wstring>{});
    EXPECT_EQ(record.warnings(), std::vector<std::wstring>{});

    testdriver::pressButton(shown.dialog(), ignoreButton);
    EXPECT_EQ(shown.process().wait(30s), 0u);
}

// The class's static initialiser runs when main is looked up, after the
// launcher helper; what it throws is shown as one from main would be. main
// was never called, so even Ignore ends the launch with -1.
TEST(ExceptionDialog, ShowsWhatTheStaticInitialiserThrew) {
    testjvm::Script script = e2e::applicationScript();
    script.initialiserThrows = true;
    ShownDialog shown(script);
    ASSERT_NE(shown.dialog(), nullptr) << "no exception dialog";
    EXPECT_EQ(shown.text(stackTraceBox), L"java.lang.ExceptionInInitializerError\r\n"
                                         L"Caused by: java.lang.IllegalStateException: thrown by the static "
                                         L"initialiser\r\n\tat com.example.App.<clinit>(App.java:3)\r\n");
    testdriver::pressButton(shown.dialog(), ignoreButton);
    EXPECT_EQ(shown.process().wait(30s), 0xFFFFFFFFu);
    const auto record = shown.record();
    EXPECT_FALSE(record.mainArguments());
    EXPECT_FALSE(record.has("System.exit"));
    EXPECT_EQ(record.printed(L"stderr"), L"") << "the dialog took the exception";
    EXPECT_EQ(record.unexpectedCalls(), std::vector<std::wstring>{});
    EXPECT_EQ(record.warnings(), std::vector<std::wstring>{});
}

struct Answer {
    const char* name;
    void (*give)(HWND dialog);
    std::uint32_t exitCode;
};

class AnsweredDialog : public testing::TestWithParam<Answer> {};

TEST_P(AnsweredDialog, EndsTheApplicationOrLetsItGoOn) {
    ShownDialog shown;
    ASSERT_NE(shown.dialog(), nullptr);
    GetParam().give(shown.dialog());
    EXPECT_EQ(shown.process().wait(30s), GetParam().exitCode);
    const auto record = shown.record();
    if (GetParam().exitCode == 0) {
        EXPECT_FALSE(record.has("System.exit"));
        EXPECT_TRUE(record.has("DestroyJavaVM-returned"));
    } else {
        // Stop goes through System.exit(-1), whose hook returns.
        EXPECT_EQ(record.first("System.exit")->field(0), L"-1");
        EXPECT_EQ(record.first("exit-hook")->field(0), L"-1");
        EXPECT_FALSE(record.has("DestroyJavaVM"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AnsweredDialog,
    testing::Values(Answer{"Ignore", [](HWND d) { testdriver::pressButton(d, ignoreButton); }, 0},
                    Answer{"Stop", [](HWND d) { testdriver::pressButton(d, stopButton); }, 0xFFFFFFFF},
                    Answer{"Escape", [](HWND d) { testdriver::pressKey(d, VK_ESCAPE); }, 0xFFFFFFFF},
                    Answer{"CloseBox", [](HWND d) { testdriver::closeWindow(d); }, 0xFFFFFFFF}),
    [](const testing::TestParamInfo<Answer>& info) { return std::string(info.param.name); });

// The control rectangles of the dialog, in its client coordinates.
struct Layout {
    RECT group, trace, ignore, stop, client;
};

Layout layoutOf(HWND dialog) {
    return {testdriver::controlRect(dialog, groupBox), testdriver::controlRect(dialog, stackTraceBox),
            testdriver::controlRect(dialog, ignoreButton), testdriver::controlRect(dialog, stopButton),
            testdriver::clientRect(dialog)};
}

// The template's layout in dialog units (x, y, width, height), scaled by the
// group box to the pixels of this dialog's font: the same in every language.
void expectTemplateLayout(const Layout& layout) {
    const double across = (layout.group.right - layout.group.left) / 259.0;
    const double down = (layout.group.bottom - layout.group.top) / 221.0;
    const auto expectPlaced = [&](const RECT& r, int x, int y, int width, int height, const char* what) {
        EXPECT_NEAR(r.left, x * across, 2.0) << what;
        EXPECT_NEAR(r.top, y * down, 2.0) << what;
        EXPECT_NEAR(r.right - r.left, width * across, 2.0) << what;
        EXPECT_NEAR(r.bottom - r.top, height * down, 2.0) << what;
    };
    expectPlaced(layout.group, 8, 11, 259, 221, "group box");
    expectPlaced(layout.trace, 16, 54, 243, 102, "stack trace");
    expectPlaced(layout.ignore, 153, 210, 50, 14, "Ignore");
    expectPlaced(layout.stop, 209, 210, 50, 14, "Stop");
    expectPlaced(layout.client, 0, 0, 275, 242, "client area");
}

// Dark pixels (text) inside a control, read from a picture of the window.
int darkPixels(const testdriver::Screenshot& shot, HWND dialog, const RECT& control) {
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    const RECT window = testdriver::windowRect(dialog);
    const int dx = origin.x - window.left;
    const int dy = origin.y - window.top;
    int count = 0;
    for (int y = control.top + 2; y < control.bottom - 2; ++y) {
        for (int x = control.left + 2; x < control.right - 2; ++x) {
            if (x + dx < 0 || y + dy < 0 || x + dx >= shot.width || y + dy >= shot.height) continue;
            const std::uint32_t p = shot.at(x + dx, y + dy);
            const int luminance = static_cast<int>(((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10;
            if (luminance < 96) ++count;
        }
    }
    return count;
}

struct DialogTexts {
    const wchar_t* language;
    const wchar_t* caption;
    const wchar_t* group;
    const wchar_t* ignore;
    const wchar_t* stop;
};

const DialogTexts dialogTexts[] = {
    {L"en-US", L"Java Exception", L"Uncaught Exception", L"Ignore", L"Stop"},
    {L"de-DE", L"Java-Ausnahme", L"Nicht abgefangene Ausnahme", L"Ignorieren", L"Beenden"},
};

// The language this run's Wine process gives the launcher (a ctest entry of
// its own runs this test in German): EXCEPTION_DIALOG_LANGUAGE, en-US when
// not set.
const DialogTexts& expectedTexts() {
    wchar_t language[16] = L"en-US";
    GetEnvironmentVariableW(L"EXCEPTION_DIALOG_LANGUAGE", language, 16);
    for (const auto& texts : dialogTexts)
        if (std::wstring(texts.language) == language) return texts;
    ADD_FAILURE() << "no texts for this language";
    return dialogTexts[0];
}

TEST(ExceptionDialog, PictureInTheLanguageOfTheSystem) {
    const DialogTexts& texts = expectedTexts();
    ShownDialog shown;
    ASSERT_NE(shown.dialog(), nullptr);
    EXPECT_EQ(testdriver::windowText(shown.dialog()), texts.caption);
    EXPECT_EQ(shown.text(groupBox), texts.group);
    EXPECT_EQ(shown.text(ignoreButton), texts.ignore);
    EXPECT_EQ(shown.text(stopButton), texts.stop);
    EXPECT_EQ(shown.text(stackTraceBox), shownTrace);

    const Layout layout = layoutOf(shown.dialog());
    expectTemplateLayout(layout);
    EXPECT_TRUE(testdriver::saveScreenshot(
        shown.dialog(), e2e::screenshotFolder() + L"\\launcher-exception-dialog-" + texts.language + L".bmp"));
    const auto shot = testdriver::captureWindow(shown.dialog());
    const RECT window = testdriver::windowRect(shown.dialog());
    ASSERT_EQ(shot.width, window.right - window.left);
    ASSERT_EQ(shot.height, window.bottom - window.top);
    EXPECT_GT(darkPixels(shot, shown.dialog(), layout.trace), 50) << "the stack trace is drawn";
    EXPECT_GT(darkPixels(shot, shown.dialog(), layout.ignore), 10) << "the Ignore button has its text";
    EXPECT_GT(darkPixels(shot, shown.dialog(), layout.stop), 10) << "the Stop button has its text";

    testdriver::pressButton(shown.dialog(), stopButton);
    EXPECT_EQ(shown.process().wait(30s), 0xFFFFFFFFu);
}

} // namespace
