#pragma once
// Helpers of the VM option tests. Inside win_tests.exe the launcher's own
// path is the test executable's, so its folder (bin\) is the launcher's
// folder and bin\win_tests.ini its settings file.

#include "support/test_files.h"

#include <windows.h>

#include <string>
#include <vector>

namespace vmoptionstest {

// A uniquely named folder beside the test executable, removed with all it
// holds when the object goes. Relative class path entries reach it by name.
class FolderBesideLauncher {
public:
    explicit FolderBesideLauncher(const std::wstring& hint) {
        static unsigned counter = 0;
        name_ = hint + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
        path_ = testsupport::binaryFolder() + L"\\" + name_;
        testsupport::makeFolders(path_);
    }
    ~FolderBesideLauncher() { testsupport::removeTree(path_); }
    FolderBesideLauncher(const FolderBesideLauncher&) = delete;
    FolderBesideLauncher& operator=(const FolderBesideLauncher&) = delete;

    // The folder's name, as a relative entry names it.
    [[nodiscard]] const std::wstring& name() const { return name_; }
    // A relative class path entry into the folder: "<name>\<rest>".
    [[nodiscard]] std::wstring entry(const std::wstring& rest) const { return name_ + L"\\" + rest; }
    // What the launcher makes of that entry: the launcher's folder in front.
    [[nodiscard]] std::wstring resolved(const std::wstring& rest) const {
        return testsupport::binaryFolder() + L"\\" + entry(rest);
    }
    [[nodiscard]] const std::wstring& path() const { return path_; }
    [[nodiscard]] std::wstring operator/(const std::wstring& relative) const { return path_ + L"\\" + relative; }

private:
    std::wstring name_;
    std::wstring path_;
};

// The launcher's folder with its trailing backslash.
inline std::wstring launcherFolder() { return testsupport::binaryFolder() + L"\\"; }

// The settings file bin\win_tests.ini, written as UTF-16 and removed when
// the object goes.
class LauncherSettingsFile {
public:
    explicit LauncherSettingsFile(const std::wstring& content) {
        testsupport::writeUtf16File(path(), content);
    }
    ~LauncherSettingsFile() { DeleteFileW(path().c_str()); }
    LauncherSettingsFile(const LauncherSettingsFile&) = delete;
    LauncherSettingsFile& operator=(const LauncherSettingsFile&) = delete;

    static std::wstring path() { return testsupport::binaryFolder() + L"\\win_tests.ini"; }
};

// The bare names a FindFirstFileW/FindNextFileW search returns, in its
// order: the order the launcher must keep, which differs between file
// systems.
inline std::vector<std::wstring> searchNames(const std::wstring& pattern) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        names.emplace_back(data.cFileName);
    } while (FindNextFileW(search, &data));
    FindClose(search);
    return names;
}

// The class path text of each name with a prefix: "prefix name;" each.
inline std::wstring classPathOf(const std::wstring& prefix, const std::vector<std::wstring>& names) {
    std::wstring text;
    for (const auto& name : names) text += prefix + name + L";";
    return text;
}

// Keeps the variable's value and puts it back, or removes it again, when the
// object goes.
class RestoredVariable {
public:
    explicit RestoredVariable(std::wstring name) : name_(std::move(name)) {
        const DWORD size = GetEnvironmentVariableW(name_.c_str(), nullptr, 0);
        if (size == 0) return;
        std::wstring value(size, L'\0');
        value.resize(GetEnvironmentVariableW(name_.c_str(), value.data(), size));
        value_ = value;
        wasSet_ = true;
    }
    ~RestoredVariable() { SetEnvironmentVariableW(name_.c_str(), wasSet_ ? value_.c_str() : nullptr); }
    RestoredVariable(const RestoredVariable&) = delete;
    RestoredVariable& operator=(const RestoredVariable&) = delete;

    [[nodiscard]] const std::wstring& original() const { return value_; }

private:
    std::wstring name_;
    std::wstring value_;
    bool wasSet_ = false;
};

} // namespace vmoptionstest
