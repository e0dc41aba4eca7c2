// The "Java Exception" dialog from template 231, run on a thread of its own
// as on the VM thread, and worked from here through the test driver.
#include "vmhost/exception_dialog.h"
#include "support/driver/window_driver.h"
#include "support/test_files.h"

#include "dialog_ids.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Works a modal dialog from outside: askWhetherToStop blocks until it is answered, so show runs it
// on a second thread while the test thread looks for its window, inspects it and sends it input.
// The two threads share only atomics: the thread id tells where to search, and the finished flag
// tells when the answer may be read. A test that needs the answer calls outcome, which joins the
// thread; otherwise TearDown presses Ignore and joins. Tests measure the window through the driver
// and compare it before and after a change.
const std::wstring kTrace =
    L"java.lang.IllegalStateException: \u00dcn\u00efc\u00f8d\u00e9 \u03a9\u03bc\u03ad\u03b3\u03b1 \u2713 \u65e5\u672c "
    L"\U0001F600\r\n"
    L"\tat scenario.ThrowFromMain.main(ThrowFromMain.java:12)\r\n"
    L"Caused by: java.lang.IllegalArgumentException: the cause\r\n"
    L"\t... 1 more\r\n";

// Searches one thread's top-level windows only, so a dialog of another thread is never taken for
// this one. Gives null while there is no match, which lets show poll it.
HWND findDialogOfThread(DWORD threadId) {
    HWND found = nullptr;
    EnumThreadWindows(
        threadId,
        [](HWND window, LPARAM parameter) CALLBACK -> BOOL {
            // The window exists before it is shown; skipping hidden ones makes show wait until the
            // dialog is really up. #32770 is the system's window class for dialogs.
            if (!IsWindowVisible(window) || testdriver::windowClass(window) != L"#32770") return TRUE;
            *reinterpret_cast<HWND*>(parameter) = window;
            // FALSE ends the enumeration at the first match, so a later window cannot overwrite
            // it.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Finds the grip by class and style among the direct children, so no control id is needed. The
// class name is compared without regard to case.
HWND sizeGripOf(HWND dialog) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (_wcsicmp(testdriver::windowClass(child).c_str(), L"ScrollBar") == 0 &&
            (GetWindowLongW(child, GWL_STYLE) & SBS_SIZEGRIP))
            return child;
    return nullptr;
}

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

class ExceptionDialogTest : public testing::Test {
protected:
    // Shows the dialog on its own thread and waits until it is up.
    HWND show(std::wstring trace = kTrace, HWND owner = nullptr) {
        // The trace is moved into the thread's own closure, so it outlives the call to show. The
        // dialog has to be created on this thread because a window's messages are handled by the
        // thread that created it.
        thread_ = std::thread([this, trace = std::move(trace), owner] {
            // Published before the dialog is created; zero tells the polling loop that there is no
            // thread to search yet.
            threadId_ = GetCurrentThreadId();
            ExceptionDialog dialog(trace);
            stop_ = dialog.askWhetherToStop(owner);
            // Set after stop_, so whoever sees finished_ as true also reads the final answer.
            finished_ = true;
        });
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (threadId_ != 0)
                if (HWND dialog = findDialogOfThread(threadId_)) return dialog_ = dialog;
            std::this_thread::sleep_for(10ms);
        }
        return nullptr;
    }
    // What the dialog answered once it ended; nullopt when it stayed open.
    std::optional<bool> outcome() {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!finished_ && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
        // The thread is left joinable here, so TearDown can still close the dialog and join.
        if (!finished_) return std::nullopt;
        thread_.join();
        return stop_.load();
    }
    void TearDown() override {
        // Nothing to do when show was never called or outcome has already joined.
        if (!thread_.joinable()) return;
        // The dialog must be ended before the join, which would otherwise wait forever. Leaving
        // the thread unjoined is no choice either: destroying a joinable std::thread terminates
        // the process.
        if (!finished_ && dialog_) testdriver::pressButton(dialog_, IDOK);
        thread_.join();
    }

    HWND dialog_ = nullptr;

private:
    std::thread thread_;
    std::atomic<DWORD> threadId_{0};
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};
};

TEST_F(ExceptionDialogTest, ShowsTheTraceReadOnlyWithTheErrorIcon) {
    HWND dialog = show();
    ASSERT_NE(dialog, nullptr);
    HWND edit = GetDlgItem(dialog, IDC_STACK_TRACE);
    EXPECT_EQ(testdriver::windowText(edit), kTrace) << "non-ASCII text and line breaks arrive as printed";
    EXPECT_TRUE(GetWindowLongW(edit, GWL_STYLE) & ES_READONLY);
    // STM_GETICON returns 0 when the control holds no icon.
    EXPECT_NE(SendMessageW(GetDlgItem(dialog, IDC_EXCEPTION_ICON), STM_GETICON, 0, 0), 0);
    EXPECT_TRUE(GetWindowLongW(dialog, GWL_STYLE) & WS_THICKFRAME);
    // The focus waits on Ignore; the trace is not shown selected.
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // Focus is kept per thread, so GetFocus called from the test thread would not see the
    // dialog's. The call fails unless cbSize is set first.
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
    EXPECT_EQ(info.hwndFocus, GetDlgItem(dialog, IDOK));
    DWORD start = 0, end = 0;
    // Equal ends mean a bare caret. The pointers may be passed to the other thread's window
    // because both threads share one address space.
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, end);
}

TEST_F(ExceptionDialogTest, LongTraceIsNotCut) {
    std::wstring trace = L"java.lang.StackOverflowError\r\n";
    // The lines add up to about 85,000 characters, more than an edit control's usual 32,767 limit
    // and more than 16 bits can count, so either limit would show as a cut.
    for (int frame = 0; frame < 2000; ++frame) trace += L"\tat scenario.Deep.recurse(Deep.java:" + std::to_wstring(frame) + L")\r\n";
    HWND dialog = show(trace);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(testdriver::windowText(GetDlgItem(dialog, IDC_STACK_TRACE)), trace);
}

// One way to end the dialog and the answer it must give. The action is a plain function pointer,
// so only lambdas without captures fit.
struct Answer {
    const char* name;
    void (*act)(HWND dialog);
    bool stop;
};

// WithParamInterface adds just the parameter; TestWithParam would bring in testing::Test a second
// time beside the fixture's own base.
class ExceptionDialogAnswer : public ExceptionDialogTest, public testing::WithParamInterface<Answer> {};

TEST_P(ExceptionDialogAnswer, EndsWithTheChoice) {
    HWND dialog = show();
    ASSERT_NE(dialog, nullptr);
    GetParam().act(dialog);
    // A dialog that stays open gives nullopt, which equals neither true nor false, so a timeout
    // fails whichever answer is expected.
    EXPECT_EQ(outcome(), std::optional<bool>(GetParam().stop));
}

// Sends the key to the control that has the focus, as a keyboard would, and to the dialog itself
// when none has it.
void focusedKey(HWND dialog, WPARAM key) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
    testdriver::pressKey(info.hwndFocus ? info.hwndFocus : dialog, key);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ExceptionDialogAnswer,
    testing::Values(Answer{"Ignore", [](HWND d) { testdriver::pressButton(d, IDOK); }, false},
                    Answer{"Stop", [](HWND d) { testdriver::pressButton(d, IDCANCEL); }, true},
                    Answer{"Escape", [](HWND d) { focusedKey(d, VK_ESCAPE); }, true},
                    Answer{"Enter", [](HWND d) { testdriver::pressKey(d, VK_RETURN); }, false},
                    Answer{"CloseBox", [](HWND d) { testdriver::closeWindow(d); }, true}),
    [](const testing::TestParamInfo<Answer>& info) { return info.param.name; });

TEST(ExceptionDialogThatCannotBeCreated, CountsAsStop) {
    // A dialog that cannot be created means Stop; an owner that is no window
    // makes DialogBoxParamW fail.
    ExceptionDialog dialog(kTrace);
    // No window appears and the call returns at once, so it can run on the test thread without the
    // fixture.
    EXPECT_TRUE(dialog.askWhetherToStop(reinterpret_cast<platform::WindowHandle>(static_cast<std::uintptr_t>(0xDEAD0))));
}

TEST_F(ExceptionDialogTest, StartsCentredInTheWorkArea) {
    HWND dialog = show();
    ASSERT_NE(dialog, nullptr);
    const RECT frame = testdriver::windowRect(dialog);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT work = monitor.rcWork;
    // Halving whole pixels can lose one: a 301 wide frame centred in 0 to 1024 spans 361 to 662,
    // whose middle comes out as 511 and not 512.
    EXPECT_NEAR((frame.left + frame.right) / 2, (work.left + work.right) / 2, 1);
    EXPECT_NEAR((frame.top + frame.bottom) / 2, (work.top + work.bottom) / 2, 1);
}

// What a control does when the dialog grows: shift by the gain, take it up in its size, or
// neither, separately for each axis.
struct Follow {
    int controlId;
    bool moveRight, moveDown, growWidth, growHeight;
};

TEST_F(ExceptionDialogTest, ControlsFollowTheNewSize) {
    HWND dialog = show();
    ASSERT_NE(dialog, nullptr);
    const std::vector<Follow> layout = {
        {IDC_EXCEPTION_GROUP, false, false, true, true},  {IDC_EXCEPTION_ICON, false, false, false, false},
        {IDC_EXCEPTION_INTRO, false, false, true, false}, {IDC_STACK_TRACE, false, false, true, true},
        {IDC_EXCEPTION_CHOICE, false, true, true, false}, {IDC_EXCEPTION_WARNING, false, true, true, false},
        {IDOK, true, true, false, false},                 {IDCANCEL, true, true, false, false},
    };
    std::vector<RECT> before;
    for (const auto& f : layout) before.push_back(testdriver::controlRect(dialog, f.controlId));
    const RECT clientBefore = testdriver::clientRect(dialog);
    const RECT frame = testdriver::windowRect(dialog);
    HWND grip = sizeGripOf(dialog);
    ASSERT_NE(grip, nullptr);
    EXPECT_TRUE(IsWindowVisible(grip));

    // SWP_NOMOVE makes the two zeros irrelevant. The call returns after the dialog's thread has
    // handled the size change, so the controls can be measured straight away.
    ASSERT_TRUE(SetWindowPos(dialog, nullptr, 0, 0, width(frame) + 137, height(frame) + 91, SWP_NOMOVE | SWP_NOZORDER));
    const RECT clientAfter = testdriver::clientRect(dialog);
    const int dx = clientAfter.right - clientBefore.right;
    const int dy = clientAfter.bottom - clientBefore.bottom;
    // The frame's borders keep their thickness, so the client area gains exactly what the window
    // gained. The two gains differ, so mixed-up axes would show.
    ASSERT_EQ(dx, 137);
    ASSERT_EQ(dy, 91);
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const auto& f = layout[i];
        SCOPED_TRACE(f.controlId);
        const RECT after = testdriver::controlRect(dialog, f.controlId);
        // For IDOK this means left plus 137, top plus 91 and the same size; for the stack trace,
        // the same corner with width plus 137 and height plus 91.
        EXPECT_EQ(after.left, before[i].left + (f.moveRight ? dx : 0));
        EXPECT_EQ(after.top, before[i].top + (f.moveDown ? dy : 0));
        EXPECT_EQ(width(after), width(before[i]) + (f.growWidth ? dx : 0));
        EXPECT_EQ(height(after), height(before[i]) + (f.growHeight ? dy : 0));
    }
    // The grip stays in the bottom-right corner.
    RECT gripRect = testdriver::windowRect(grip);
    // A RECT is passed as two points, its top-left and bottom-right corners, to turn screen
    // coordinates into the dialog's client coordinates.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&gripRect), 2);
    EXPECT_EQ(gripRect.right, clientAfter.right);
    EXPECT_EQ(gripRect.bottom, clientAfter.bottom);
}

TEST_F(ExceptionDialogTest, CannotBeMadeSmallerThanAtFirst) {
    HWND dialog = show();
    ASSERT_NE(dialog, nullptr);
    const RECT initial = testdriver::windowRect(dialog);
    MINMAXINFO limits{};
    // Asks the dialog directly for its limits; SendMessageW returns once they are filled in.
    SendMessageW(dialog, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, width(initial));
    EXPECT_EQ(limits.ptMinTrackSize.y, height(initial));

    // The limit must also hold against a size set by a program, not just against dragging the
    // border.
    SetWindowPos(dialog, nullptr, 0, 0, width(initial) - 120, height(initial) - 80, SWP_NOMOVE | SWP_NOZORDER);
    const RECT after = testdriver::windowRect(dialog);
    EXPECT_EQ(width(after), width(initial));
    EXPECT_EQ(height(after), height(initial));
}

TEST_F(ExceptionDialogTest, SizeGripHidesWhileMaximized) {
    HWND dialog = show();
    ASSERT_NE(dialog, nullptr);
    HWND grip = sizeGripOf(dialog);
    ASSERT_NE(grip, nullptr);
    ShowWindow(dialog, SW_MAXIMIZE);
    EXPECT_FALSE(IsWindowVisible(grip));
    ShowWindow(dialog, SW_RESTORE);
    EXPECT_TRUE(IsWindowVisible(grip));
}

// A picture of the dialog in the run's language, kept in the build tree. The
// run in German sets CATALOGUE_EXPECTED_LANGUAGE=de.
TEST_F(ExceptionDialogTest, Screenshot) {
    wchar_t expected[8] = L"en";
    GetEnvironmentVariableW(L"CATALOGUE_EXPECTED_LANGUAGE", expected, 8);
    const bool german = std::wstring(expected) == L"de";
    HWND dialog = show();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(testdriver::windowText(dialog), german ? L"Java-Ausnahme" : L"Java Exception");
    EXPECT_EQ(testdriver::windowText(GetDlgItem(dialog, IDOK)), german ? L"Ignorieren" : L"Ignore");
    wchar_t locale[LOCALE_NAME_MAX_LENGTH] = L"unknown";
    GetUserDefaultLocaleName(locale, LOCALE_NAME_MAX_LENGTH);
    const std::wstring folder = testsupport::binaryFolder() + L"\\..\\screenshots";
    // The result is ignored because the folder may exist from an earlier run; if it could not be
    // made, saving the picture fails below.
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring file = folder + L"\\exception-dialog-" + locale + L".bmp";
    ASSERT_TRUE(testdriver::saveScreenshot(dialog, file));
    std::printf("screenshot: %s\n", testsupport::utf8(file).c_str());

    const testdriver::Screenshot shot = testdriver::captureWindow(dialog);
    const RECT frame = testdriver::windowRect(dialog);
    // The loops below index pixels relative to the window's corner, which is valid only if the
    // picture has exactly the window's size.
    ASSERT_EQ(shot.width, width(frame));
    ASSERT_EQ(shot.height, height(frame));
    // The error icon is drawn: red pixels where control 204 sits.
    RECT icon = testdriver::windowRect(GetDlgItem(dialog, IDC_EXCEPTION_ICON));
    int red = 0;
    for (int y = icon.top - frame.top; y < icon.bottom - frame.top; ++y)
        for (int x = icon.left - frame.left; x < icon.right - frame.left; ++x) {
            const std::uint32_t p = shot.at(x, y);
            // A pixel is 0xRRGGBB. 0xE02020 counts as red; white, 0xFFFFFF, does not, because its
            // green and blue are too high.
            if (((p >> 16) & 0xFF) > 0xB0 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60) ++red;
        }
    EXPECT_GT(red, 20) << "no error icon in the picture";
    // The trace is drawn: dark text pixels inside the edit box.
    RECT edit = testdriver::windowRect(GetDlgItem(dialog, IDC_STACK_TRACE));
    int dark = 0;
    // Starts 3 pixels in to pass the border and covers 17 rows at the top of the box; the 20
    // pixels left out on the right keep a scroll bar there from counting as text.
    for (int y = edit.top - frame.top + 3; y < edit.top - frame.top + 20; ++y)
        for (int x = edit.left - frame.left + 3; x < edit.right - frame.left - 20; ++x)
            if ((shot.at(x, y) & 0xFF) < 0x50) ++dark;
    EXPECT_GT(dark, 20) << "no text in the edit box";
}

} // namespace
