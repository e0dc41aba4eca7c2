#pragma once
// The message catalogue of the launcher's resources and the error message box.

#include "core/launch_record.h"
#include "core/launcher_form.h"
#include "platform/handles.h"

#include <cstdint>
#include <string>

// Catalogue ids of the string table.
enum class MessageId : unsigned {
    WindowsException = 202,        // "Windows exception: %s (errno = %d).\n"
    JniExceptionWithReason = 203,  // "JNI exception: %s\nReason: %s.\n"
    ComError = 204,
    JniException = 205,
    RuntimeNotFoundServer = 206,   // "... a JRE with a server JVM (%s) from:"
    RuntimeNotFound = 207,         // "... a JRE (%s) from:"
    ModulePathFailed = 208,
    ClassPathMissing = 209,
    MainClassMissing = 210,
    MainClassLoadFailed = 211,
    CreateJavaVmMissing = 212,
    CreateVmFailed = 213,
    BrowseForRuntime = 214,
    MainClassNotFound = 215,
    MainMethodMissing = 216,
    LatestVersion = 217,
    MaximumVersion = 218,
    MinimumVersion = 219,
    ExactVersion = 220,
    VersionRange = 221,
    JvmLibraryLoadFailed = 222,
    InitialiseFailed = 223,
    ModuleInitialiseFailed = 224,
    ReasonUnknown = 225,
    ReasonThreadDetached = 226,
    ReasonJniVersion = 227,
    ReasonNotEnoughMemory = 228,
    ReasonVmExists = 229,
    ReasonInvalidArguments = 230,
    RuntimeTooOld = 232,           // "... the setting \"%s\" needs Java %d or later.\n"
    // The console form's own, carried by the console executables only: how
    // "JRE Path" names a runtime already installed, in place of Browse.
    RuntimePathHint = 240,
};

// The catalogue text of this id in the language the platform chooses; empty
// when the id is missing.
[[nodiscard]] std::wstring loadMessage(MessageId id);

// printf-style formatting of the catalogue's shapes: each %s takes the next
// text, %d the number, "%%" stands for one "%". Placeholders beyond the
// arguments given come out empty; any other "%" sequence is copied as written.
[[nodiscard]] std::wstring formatMessage(const std::wstring& format, const std::wstring& text);
[[nodiscard]] std::wstring formatMessage(const std::wstring& format, const std::wstring& text,
                                         std::int32_t number);
[[nodiscard]] std::wstring formatMessage(const std::wstring& format, const std::wstring& first,
                                         const std::wstring& second);

// The window that owns a message box, the launch record that notes every
// message shown, and the form of the launcher, which decides where a
// message goes.
struct MessageOwner {
    MessageOwner(platform::WindowHandle window, const LaunchRecord& record = LaunchRecord::closed(),
                 LauncherForm form = LauncherForm::Windowed)
        : window(window), record(&record), form(form) {}
    platform::WindowHandle window;
    const LaunchRecord* record;
    LauncherForm form;
};

// MessageBoxW(owner, text, null caption, MB_OK | MB_ICONERROR), the text
// being message id as it was formatted; the record notes both, but for a
// text made of embedded settings, of which it keeps the id alone. The
// console form writes the text to standard error instead (errorLine).
void showErrorText(const MessageOwner& owner, MessageId id, const Marked<std::wstring>& text);

// The text as one line of standard error: with a line feed after it unless
// it ends with one already, as several messages of the catalogue do.
[[nodiscard]] std::wstring errorLine(std::wstring text);

// A message without arguments (209, 210, 216), shown as the catalogue has it.
void showErrorMessage(const MessageOwner& owner, MessageId id);
// The two shapes of a formatted error, each shown in one box; the text made
// of the argument carries its mark.
void showErrorMessage(const MessageOwner& owner, MessageId format, const Marked<std::wstring>& text);
void showErrorMessage(const MessageOwner& owner, MessageId format, const std::wstring& text, std::int32_t number);
