// Every language's dialog texts fit their controls: each dialog template is
// created (hidden) in each language and every text is measured in the
// control's own font against the control's client area.
#include "core/messages.h"
#include "dialog_ids.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

const LANGID catalogueLanguages[] = {
    1028, 1030, 1031, 1032, 1033, 1035, 1036, 1038, 1040, 1041, 1042, 1043, 1045, 1046,
    1049, 1051, 1053, 1055, 1058, 1060, 2052, 2057, 2068, 2070, 2074, 3082, 3098,
};

INT_PTR CALLBACK quietDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// A dialog built from one language's template, never shown.
class HiddenDialog {
public:
    HiddenDialog(unsigned id, LANGID language) {
        HMODULE module = GetModuleHandleW(nullptr);
        HRSRC resource = FindResourceExW(module, RT_DIALOG, MAKEINTRESOURCEW(id), language);
        if (!resource) return;
        const auto* dialogTemplate = static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(module, resource)));
        window = CreateDialogIndirectParamW(module, dialogTemplate, nullptr, quietDialog, 0);
    }
    ~HiddenDialog() {
        if (window) DestroyWindow(window);
    }
    HiddenDialog(const HiddenDialog&) = delete;
    HiddenDialog& operator=(const HiddenDialog&) = delete;

    HWND window = nullptr;
};

// One language's string of the catalogue, whatever language the process runs in.
std::wstring catalogueString(unsigned id, LANGID language) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC block = FindResourceExW(module, RT_STRING, MAKEINTRESOURCEW((id >> 4) + 1), language);
    if (!block) return {};
    const auto* units = static_cast<const WCHAR*>(LockResource(LoadResource(module, block)));
    const DWORD count = SizeofResource(module, block) / sizeof(WCHAR);
    DWORD position = 0;
    for (unsigned index = 0; index < (id & 15) && position < count; ++index) position += 1 + units[position];
    if (position >= count || position + 1 + units[position] > count) return {};
    return std::wstring(units + position + 1, units[position]);
}

std::string utf8(const std::wstring& text) {
    std::string out(static_cast<std::size_t>(
                        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                            nullptr, nullptr)),
                    '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(),
                        static_cast<int>(out.size()), nullptr, nullptr);
    return out;
}

std::wstring windowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The size the text needs in the control's font: wrapped to wrapWidth, or on
// one line when wrapWidth is 0.
SIZE textExtent(HWND control, const std::wstring& text, int wrapWidth) {
    HDC dc = GetDC(control);
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT needed{0, 0, wrapWidth, 0};
    const UINT flags = DT_CALCRECT | DT_NOPREFIX | (wrapWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, flags);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return SIZE{needed.right - needed.left, needed.bottom - needed.top};
}

// Empty when the control's text fits; otherwise what it needs and has.
std::string overflow(HWND control, const std::wstring& text) {
    wchar_t className[16] = {};
    GetClassNameW(control, className, 16);
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    RECT client{};
    GetClientRect(control, &client);
    SIZE available{client.right, client.bottom};
    SIZE needed{};
    if (lstrcmpiW(className, L"Button") == 0) {
        // One line: a group box's caption sits on its frame, indented on both
        // sides; a push button's text sits inside its border and focus frame.
        const bool groupBox = (style & BS_TYPEMASK) == BS_GROUPBOX;
        available.cx -= groupBox ? 2 * GetSystemMetrics(SM_CXEDGE) + 8 : 4 * GetSystemMetrics(SM_CXEDGE);
        needed = textExtent(control, text, 0);
    } else {
        needed = textExtent(control, text, client.right);
    }
    if (needed.cx <= available.cx && needed.cy <= available.cy) return {};
    return "control " + std::to_string(GetDlgCtrlID(control)) + " needs " + std::to_string(needed.cx) + "x" +
           std::to_string(needed.cy) + " pixels, has " + std::to_string(available.cx) + "x" +
           std::to_string(available.cy) + ": " + utf8(text);
}

TEST(CatalogueDialogs, EveryLanguagesTemplateTextsFitTheirControls) {
    for (const unsigned dialogId : {IDD_MISSING_RUNTIME, IDD_EXCEPTION}) {
        for (const LANGID language : catalogueLanguages) {
            HiddenDialog dialog(dialogId, language);
            ASSERT_NE(dialog.window, nullptr)
                << "dialog " << dialogId << ", language " << language << ": not created, error " << GetLastError();
            for (HWND control = GetWindow(dialog.window, GW_CHILD); control;
                 control = GetWindow(control, GW_HWNDNEXT)) {
                const std::wstring text = windowText(control);
                if (text.empty()) continue;
                const std::string problem = overflow(control, text);
                EXPECT_TRUE(problem.empty()) << "dialog " << dialogId << ", language " << language << ": " << problem;
            }
        }
    }
}

TEST(CatalogueDialogs, RuntimeMessageWithoutBoundsFitsItsControl) {
    // Without version bounds the phrase is "latest version"; the message then
    // fits the three lines of control 203 in English, and so must every
    // translation. (Longer phrases need a fourth line in English too.)
    for (const LANGID language : catalogueLanguages) {
        HiddenDialog dialog(IDD_MISSING_RUNTIME, language);
        ASSERT_NE(dialog.window, nullptr) << "language " << language;
        const std::wstring phrase = catalogueString(217, language);
        for (const unsigned messageId : {206u, 207u}) {
            const std::wstring message = formatMessage(catalogueString(messageId, language), phrase);
            ASSERT_FALSE(message.empty()) << "language " << language << ", string " << messageId;
            const std::string problem = overflow(GetDlgItem(dialog.window, IDC_RUNTIME_MESSAGE), message);
            EXPECT_TRUE(problem.empty()) << "language " << language << ", string " << messageId << ": " << problem;
        }
    }
}

} // namespace
