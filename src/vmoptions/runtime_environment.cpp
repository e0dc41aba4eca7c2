#include "core/launcher.h"

#include "platform/environment.h"
#include "vmoptions/option_text.h"
#include "vmoptions/path_rules.h"

namespace {

bool endsWith(const std::wstring& text, wchar_t c) { return !text.empty() && text.back() == c; }

} // namespace

void Launcher::prepareRuntimeEnvironment() {
    platform::setEnvironmentVariable(L"QZ_JVM_PATH", jvmLibraryPath);
    platform::setEnvironmentVariable(L"QZ_JVM_HOME", javaHomeOf(jvmLibraryPath));

    if (!libraryPath.empty()) {
        if (!endsWith(libraryPath, L';')) libraryPath += L';';
        libraryPath += launcherDirectory();
        libraryPath += L";.;%Path%;";
        libraryPath += runtimeLibFolderOf(jvmLibraryPath);
        expandEnvironmentVariables(libraryPath);
        vmOptions.append(toAnsi(L"-Djava.library.path=" + libraryPath));
    }

    // The configured system path first, the inherited one next, the
    // runtime's binaries last.
    std::wstring path = systemPath;
    if (!path.empty() && !endsWith(path, L';')) path += L';';
    path += L"%Path%;";
    path += runtimeBinFolderOf(jvmLibraryPath);
    expandEnvironmentVariables(path);
    platform::setEnvironmentVariable(L"Path", path);
}
