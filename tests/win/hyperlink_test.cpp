// The hyperlink control in a real dialog: drawn underlined in the link colour
// (the user's colours where set, the visited colour once opened), the hand
// cursor over its text, the tooltip, and the address opened by a click,
// Enter or Space. The address is a copy of a program without a window that
// leaves a file when it runs, so that opening it shows and covers nothing.
#include "fixtures/discovery_fixtures.h"
#include "platform/dialog.h"
#include "platform/hyperlink.h"
#include "support/driver/window_driver.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::TempFolder;

// Identifiers of the dialog template that runModal() loads and of the link control inside it; both
// have to match the resources linked into the test program.
constexpr int kTemplate = 9201;
constexpr int kLink = 205;
// Numbers from WM_APP up are reserved for an application's private messages, so no message of
// Windows itself can be taken for this question.
constexpr UINT kAskCursorAt = WM_APP + 1;  // wParam: client x, lParam: client y

// The object is made on the test's thread, but its window lives on the thread that calls
// runModal(). What the test polls while the dialog runs, shown and attached, is therefore atomic.
class LinkDialog : public platform::Dialog {
public:
    explicit LinkDialog(std::wstring address) : address(std::move(address)) {}
    std::wstring address;
    platform::Hyperlink link;
    std::atomic<HWND> shown{nullptr};
    std::atomic<bool> attached{false};

protected:
    bool onInitDialog() override {
        // The text goes in before attach(), which is given nothing but the control.
        setItemText(kLink, address);
        attached = link.attach(item(kLink));
        // Stored last on purpose: show() polls this handle from the test's thread, and once it is
        // not null, attached already holds its final value.
        shown = static_cast<HWND>(window());
        return true;
    }
    // Runs on the dialog's thread, whose cursor the link sets.
    bool onMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result) override {
        if (message != kAskCursorAt) return false;
        HWND control = static_cast<HWND>(item(kLink));
        POINT point{static_cast<LONG>(wParam), static_cast<LONG>(lParam)};
        // The question carries client coordinates of the link control, while SetCursorPos() takes
        // screen coordinates.
        ClientToScreen(control, &point);
        SetCursorPos(point.x, point.y);
        // Starts from the arrow, so that a hand left by an earlier question cannot pass for the
        // answer to this one.
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        // Has the form Windows itself uses when the mouse moves: the window in wParam, the hit
        // test and the mouse message in lParam. It is sent, not posted, so the link has set its
        // cursor before the next line reads it.
        SendMessageW(control, WM_SETCURSOR, reinterpret_cast<WPARAM>(control), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        // LoadCursorW() gives the same shared handle for a system cursor each time, so comparing
        // handles is enough.
        result = GetCursor() == LoadCursorW(nullptr, IDC_HAND) ? 1 : 0;
        return true;
    }
};

// The user's browser colours, set for one test and put back afterwards.
class UserAnchorColours {
public:
    UserAnchorColours(const wchar_t* link, const wchar_t* visited) {
        // Opens the key or creates it, and disposition_ records which of the two happened. The
        // handle stays open for the destructor.
        RegCreateKeyExW(HKEY_CURRENT_USER, kPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, &disposition_);
        save(L"Anchor Color", link, linkBefore_);
        save(L"Anchor Color Visited", visited, visitedBefore_);
    }
    ~UserAnchorColours() {
        restore(L"Anchor Color", linkBefore_);
        restore(L"Anchor Color Visited", visitedBefore_);
        RegCloseKey(key_);
        // Only a key that the constructor created is removed; one that was there before keeps its
        // other values.
        if (disposition_ == REG_CREATED_NEW_KEY) RegDeleteKeyW(HKEY_CURRENT_USER, kPath);
    }

private:
    static constexpr const wchar_t* kPath = L"Software\\Microsoft\\Internet Explorer\\Settings";
    void save(const wchar_t* name, const wchar_t* value, std::optional<std::wstring>& before) {
        wchar_t buffer[256];
        // RegQueryValueExW() takes the buffer size in bytes and returns the bytes stored,
        // terminating null included. A stored "0,0,255" gives 16 bytes and so a string of 8
        // characters, null included, which restore() writes back as the same 16 bytes. An absent
        // value leaves before empty.
        DWORD size = sizeof buffer;
        if (RegQueryValueExW(key_, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS)
            before = std::wstring(buffer, size / sizeof(wchar_t));
        // The byte count has to include the terminating null: "1,2" is written as 4 characters, 8
        // bytes.
        RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                       static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
    }
    // An empty optional means that the value did not exist, so putting things back means deleting
    // it.
    void restore(const wchar_t* name, const std::optional<std::wstring>& before) {
        if (before)
            RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(before->data()),
                           static_cast<DWORD>(before->size() * sizeof(wchar_t)));
        else
            RegDeleteValueW(key_, name);
    }
    HKEY key_ = nullptr;
    DWORD disposition_ = 0;
    std::optional<std::wstring> linkBefore_;
    std::optional<std::wstring> visitedBefore_;
};

// Each test gets its own folder, its own copy of the target and at most one dialog. The dialog
// runs on dialogThread, and the test drives it from outside through window messages, as a user's
// input would arrive.
class HyperlinkControl : public testing::Test {
protected:
    void SetUp() override { testsupport::copyFile(fixtures::fixtureFile(L"link_target.exe"), target); }
    // Runs after a failed ASSERT too. The thread has to be joined before the members go, because
    // destroying a joinable std::thread ends the whole program. The posted command is what a press
    // of Cancel sends.
    void TearDown() override {
        if (dialog && dialogThread.joinable()) {
            if (HWND window = dialog->shown) PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
            dialogThread.join();
        }
    }

    // Shows the dialog on a thread of its own and waits until it is up.
    HWND show(const std::wstring& address) {
        // runModal() returns only when the dialog closes, hence the separate thread; result stays
        // 0 until then.
        dialog = std::make_unique<LinkDialog>(address);
        dialogThread = std::thread([this] { result = dialog->runModal(kTemplate, nullptr); });
        // Gives up after 400 waits of 10 ms, about four seconds. The caller then gets null, which
        // is why the tests assert on the return value.
        for (int i = 0; i < 400 && !dialog->shown; ++i) std::this_thread::sleep_for(10ms);
        HWND window = dialog->shown;
        if (window) {
            // The thread's identifier is needed later to ask for its focus and to list its
            // windows.
            dialogThreadId = GetWindowThreadProcessId(window, nullptr);
            control = GetDlgItem(window, kLink);
            // The handle is published during initialisation, before the dialog is on the screen,
            // so visibility needs a wait of its own.
            for (int i = 0; i < 200 && !IsWindowVisible(window); ++i) std::this_thread::sleep_for(10ms);
        }
        return window;
    }

    // Returns as soon as the file appears. The full timeout is spent only when nothing is opened,
    // so a test that expects just that passes a shorter one.
    bool waitUntilOpened(std::chrono::milliseconds timeout = 10s) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (testsupport::fileExists(opened)) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    // Needed between two openings in one test; otherwise waitUntilOpened() would find the file of
    // the first at once.
    void forgetOpened() { DeleteFileW(opened.c_str()); }

    // Pixels of the link control as the screen shows them.
    testdriver::Screenshot linkPixels() {
        // RDW_UPDATENOW has the control painted before the call returns, so the capture cannot
        // show the colour of an earlier state.
        RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const auto shot = testdriver::captureWindow(dialog->shown);
        const RECT window = testdriver::windowRect(dialog->shown);
        const RECT link = testdriver::windowRect(control);
        testdriver::Screenshot part;
        part.width = link.right - link.left;
        part.height = link.bottom - link.top;
        // The capture is indexed from the window's top left corner, so the link's screen position
        // is made relative to it: with the window at 100 and the link at 110, column 4 of the link
        // is column 14 of the capture.
        for (int y = 0; y < part.height; ++y)
            for (int x = 0; x < part.width; ++x)
                part.pixels.push_back(shot.at(link.left - window.left + x, link.top - window.top + y));
        return part;
    }
    // The longest horizontal run of one colour: the underline.
    static int longestRun(const testdriver::Screenshot& shot, std::uint32_t colour) {
        // The count starts anew in each row and at each pixel of another colour: two matches, a
        // gap and three matches give 3. Strokes of letters make short runs, so the tests take a
        // run of more than 40 pixels for the underline.
        int longest = 0;
        for (int y = 0; y < shot.height; ++y) {
            int run = 0;
            for (int x = 0; x < shot.width; ++x) {
                run = shot.at(x, y) == colour ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        return longest;
    }
    bool handCursorAt(int x, int y) { return SendMessageW(dialog->shown, kAskCursorAt, x, y) == 1; }
    HWND focusedWindow() {
        // GetFocus() would only answer for the calling thread. The structure is zeroed, so a
        // failed call reads as no focus, and cbSize must be set for the call to work.
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(dialogThreadId, &info);
        return info.hwndFocus;
    }
    void focus(HWND window) {
        // SetFocus() cannot reach a window of another thread, so the dialog is asked to move the
        // focus itself; TRUE says that wParam is a window handle. The message is posted, hence the
        // wait of up to a second. A timeout is not reported, so a test that needs certainty
        // compares focusedWindow() afterwards.
        PostMessageW(dialog->shown, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(window), TRUE);
        for (int i = 0; i < 100 && focusedWindow() != window; ++i) std::this_thread::sleep_for(10ms);
    }
    // A thread stays joinable after its function has returned, so it is the window and result that
    // reveal a closed dialog.
    bool stillShown() { return IsWindow(dialog->shown) && dialogThread.joinable() && result == 0; }

    // The order of these members matters: target is built from folder and opened from target, and
    // the folder is destroyed after all the others.
    TempFolder folder{L"link"};
    const std::wstring target = folder / L"target.exe";
    const std::wstring opened = target + L".opened";
    std::unique_ptr<LinkDialog> dialog;
    std::thread dialogThread;
    DWORD dialogThreadId = 0;
    HWND control = nullptr;
    std::atomic<std::intptr_t> result{0};
};

// Captured pixels are compared as 0xRRGGBB, with blue in the lowest byte, the reverse of a
// COLORREF.
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kPurple = 0x800080;

TEST_F(HyperlinkControl, IsDrawnUnderlinedInBlueThenPurpleOnceOpenedByAClick) {
    ASSERT_NE(show(target), nullptr);
    ASSERT_TRUE(dialog->attached);
    const auto before = linkPixels();
    EXPECT_GT(longestRun(before, kBlue), 40) << "no blue underline";
    EXPECT_EQ(longestRun(before, kPurple), 0);
    EXPECT_FALSE(dialog->link.visited());

    const int y = before.height / 2;
    // Four pixels from the left edge is on the text, and both press and release fall there.
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, y));
    PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(4, y));
    ASSERT_TRUE(waitUntilOpened()) << "the address was not opened";
    // The target runs in a process of its own and may leave its file before the link has marked
    // itself visited.
    for (int i = 0; i < 200 && !dialog->link.visited(); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(dialog->link.visited());
    const auto after = linkPixels();
    EXPECT_GT(longestRun(after, kPurple), 40) << "no purple underline";
    EXPECT_EQ(longestRun(after, kBlue), 0);
    EXPECT_TRUE(stillShown()) << "the dialog stays open";
}

TEST_F(HyperlinkControl, ClickBesideTheTextOpensNothing) {
    ASSERT_NE(show(target), nullptr);
    const RECT client = testdriver::clientRect(control);
    const int x = client.right - 3;  // the text is far shorter than the control
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 3));
    PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(x, 3));
    // A click on the text afterwards is seen; the one before it was not.
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 3));
    // This click is pressed on the text but released beside it, and it must open nothing either:
    // both ends have to be on the text.
    PostMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(x, 3));
    // One wait covers both clicks, since their messages are already queued.
    EXPECT_FALSE(waitUntilOpened(1500ms)) << "released beside the text";
    EXPECT_FALSE(dialog->link.visited());
}

TEST_F(HyperlinkControl, HandCursorOverTheTextOnly) {
    ASSERT_NE(show(target), nullptr);
    const RECT client = testdriver::clientRect(control);
    EXPECT_TRUE(handCursorAt(4, client.bottom / 2));
    EXPECT_FALSE(handCursorAt(client.right - 3, client.bottom / 2));
}

TEST_F(HyperlinkControl, TooltipShowsTheAddress) {
    ASSERT_NE(show(target), nullptr);
    // EnumThreadWindows() hands its callback a single parameter, so the control to look for and
    // the findings travel together.
    struct Search {
        HWND control;
        std::wstring text;
        int tools = 0;
    } search{control, {}, 0};
    EnumThreadWindows(
        dialogThreadId,
        [](HWND window, LPARAM parameter) CALLBACK -> BOOL {
            auto* s = reinterpret_cast<Search*>(parameter);
            if (testdriver::windowClass(window) != TOOLTIPS_CLASSW) return TRUE;
            s->tools = static_cast<int>(SendMessageW(window, TTM_GETTOOLCOUNT, 0, 0));
            wchar_t text[512] = {};
            TTTOOLINFOW tool{};
            // The size of the structure without its last member, which common controls before
            // version 6 accept as well.
            tool.cbSize = TTTOOLINFOW_V2_SIZE;
            tool.lpszText = text;
            // The tool's identifier is the handle of the control it serves, so the text is taken
            // only from the link's own tool and otherwise stays empty.
            if (SendMessageW(window, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)) &&
                tool.uId == reinterpret_cast<UINT_PTR>(s->control))
                s->text = text;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    EXPECT_EQ(search.tools, 1);
    EXPECT_EQ(search.text, target);
}

TEST_F(HyperlinkControl, EnterAndSpaceOpenItAndEnterDoesNotPressTheDefaultButton) {
    ASSERT_NE(show(target), nullptr);
    focus(control);
    ASSERT_EQ(focusedWindow(), control);
    testdriver::pressKey(control, VK_RETURN);
    EXPECT_TRUE(waitUntilOpened()) << "Enter";
    // Enter in a dialog normally presses the default button, so the link has to claim the key for
    // itself.
    EXPECT_TRUE(stillShown()) << "Enter pressed OK";

    forgetOpened();
    testdriver::pressKey(control, VK_SPACE);
    EXPECT_TRUE(waitUntilOpened()) << "Space";
    EXPECT_TRUE(stillShown());
}

TEST_F(HyperlinkControl, TabReachesTheLink) {
    ASSERT_NE(show(target), nullptr);
    HWND cancel = GetDlgItem(dialog->shown, IDCANCEL);
    focus(cancel);
    ASSERT_EQ(focusedWindow(), cancel);
    // A single Tab is sent, so the link has to come right after Cancel in the tab order.
    testdriver::pressKey(cancel, VK_TAB);
    for (int i = 0; i < 100 && focusedWindow() != control; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(focusedWindow(), control);
}

TEST_F(HyperlinkControl, AddressThatCannotBeOpenedLeavesItUnvisited) {
    ASSERT_NE(show(folder / L"absent.exe"), nullptr);
    focus(control);
    testdriver::pressKey(control, VK_RETURN);
    // Nothing announces a failed opening, so the test allows a fixed time before it checks that
    // nothing has changed.
    std::this_thread::sleep_for(800ms);
    EXPECT_FALSE(dialog->link.visited());
    EXPECT_GT(longestRun(linkPixels(), kBlue), 40);
    EXPECT_TRUE(stillShown());
}

TEST_F(HyperlinkControl, UsesTheUsersBrowserColours) {
    // Set before show(), so that the values are in the registry when the link is attached. The
    // second one has blanks after its commas, which must be accepted too.
    const UserAnchorColours colours(L"0,128,0", L"200, 0, 0");
    ASSERT_NE(show(target), nullptr);
    EXPECT_GT(longestRun(linkPixels(), 0x008000), 40) << "the user's link colour";
    focus(control);
    testdriver::pressKey(control, VK_SPACE);
    ASSERT_TRUE(waitUntilOpened());
    for (int i = 0; i < 200 && !dialog->link.visited(); ++i) std::this_thread::sleep_for(10ms);
    // 200 is 0xC8, so "200, 0, 0" appears as 0xC80000.
    EXPECT_GT(longestRun(linkPixels(), 0xC80000), 40) << "the user's visited colour";
}

TEST_F(HyperlinkControl, UnreadableUserColoursFallBackToBlue) {
    // One value holds no number and the other only two of the three parts. The defaults are
    // checked first in the function's result and then on the screen.
    const UserAnchorColours colours(L"green", L"1,2");
    EXPECT_EQ(platform::userLinkColours(), platform::LinkColours{});
    ASSERT_NE(show(target), nullptr);
    EXPECT_GT(longestRun(linkPixels(), kBlue), 40);
}

} // namespace
