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
    explicit ShownDialog(const std::optional<std::wstring>& locale = std::nullopt)
        : runtime_(testsupport::JvmVariant::Complete, throwingScript()), application_(runtime_, failureCheck()) {
        auto options = application_.launchOptions();
        if (locale) options.environment[L"LC_ALL"] = *locale;
        process_.emplace(testdriver::Process::start(options));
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

bool inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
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

void expectSoundPicture(HWND dialog, const Layout& layout, const std::wstring& file) {
    EXPECT_TRUE(testdriver::saveScreenshot(dialog, e2e::screenshotFolder() + L"\\" + file));
    const auto shot = testdriver::captureWindow(dialog);
    const RECT window = testdriver::windowRect(dialog);
    ASSERT_EQ(shot.width, window.right - window.left);
    ASSERT_EQ(shot.height, window.bottom - window.top);
    EXPECT_GT(darkPixels(shot, dialog, layout.trace), 50) << "the stack trace is drawn";
    EXPECT_GT(darkPixels(shot, dialog, layout.ignore), 10) << "the Ignore button has its text";
    EXPECT_GT(darkPixels(shot, dialog, layout.stop), 10) << "the Stop button has its text";
}

TEST(ExceptionDialog, LooksTheSameInEnglishAndGermanButForItsTexts) {
    Layout english{};
    {
        ShownDialog shown;
        ASSERT_NE(shown.dialog(), nullptr);
        english = layoutOf(shown.dialog());
        // The layout: the trace inside the group box, the buttons side by
        // side below it, all inside the client area.
        EXPECT_TRUE(inside(english.trace, english.group));
        EXPECT_TRUE(inside(english.group, english.client));
        EXPECT_LT(english.ignore.right, english.stop.left);
        EXPECT_EQ(english.ignore.top, english.stop.top);
        EXPECT_GT(english.ignore.top, english.trace.bottom);
        expectSoundPicture(shown.dialog(), english, L"exception-dialog-en-US.bmp");
        testdriver::pressButton(shown.dialog(), ignoreButton);
        EXPECT_EQ(shown.process().wait(30s), 0u);
    }
    ShownDialog shown(L"de_DE.UTF-8");
    ASSERT_NE(shown.dialog(), nullptr);
    EXPECT_EQ(testdriver::windowText(shown.dialog()), L"Java-Ausnahme");
    EXPECT_EQ(shown.text(groupBox), L"Nicht abgefangene Ausnahme");
    EXPECT_EQ(shown.text(ignoreButton), L"Ignorieren");
    EXPECT_EQ(shown.text(stopButton), L"Beenden");
    EXPECT_EQ(shown.text(stackTraceBox), shownTrace);
    const Layout german = layoutOf(shown.dialog());
    EXPECT_TRUE(same(german.trace, english.trace));
    EXPECT_TRUE(same(german.group, english.group));
    EXPECT_TRUE(same(german.ignore, english.ignore));
    EXPECT_TRUE(same(german.stop, english.stop));
    EXPECT_TRUE(same(german.client, english.client));
    expectSoundPicture(shown.dialog(), german, L"exception-dialog-de-DE.bmp");
    testdriver::pressButton(shown.dialog(), stopButton);
    EXPECT_EQ(shown.process().wait(30s), 0xFFFFFFFFu);
}

} // namespace
