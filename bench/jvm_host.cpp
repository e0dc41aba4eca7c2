// The second baseline of the launch-cost benchmark: the least that any
// program hosting a JVM must do. A GUI executable that calls DefWindowProcW,
// loads the JVM library named on its command line by its full path and calls
// JNI_CreateJavaVM with one class path option. The library takes the
// figures at that call, as it does for the launcher, so that the two compare.
//
//   jvm_host.exe "JVM-LIBRARY" CLASS-PATH
#include <jni.h>
#include <windows.h>

#include <string>

namespace {

using CreateJavaVm = jint(JNICALL*)(JavaVM**, void**, void*);

// The quoted library path and the class path after it; no shell32 for
// CommandLineToArgvW, which would load libraries of its own.
bool splitCommandLine(const std::wstring& line, std::wstring& library, std::wstring& classPath) {
    const auto open = line.find(L'"');
    const auto close = open == std::wstring::npos ? open : line.find(L'"', open + 1);
    if (close == std::wstring::npos) return false;
    library = line.substr(open + 1, close - open - 1);
    const auto start = line.find_first_not_of(L' ', close + 1);
    classPath = start == std::wstring::npos ? std::wstring() : line.substr(start);
    return true;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
    DefWindowProcW(nullptr, 0, 0, 0);
    std::wstring libraryPath, classPath;
    if (!splitCommandLine(commandLine, libraryPath, classPath)) return 2;
    const HMODULE library = LoadLibraryExW(libraryPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!library) return 3;
    const auto create = reinterpret_cast<CreateJavaVm>(reinterpret_cast<void*>(GetProcAddress(library, "JNI_CreateJavaVM")));
    if (!create) return 4;

    std::string option = "-Djava.class.path=";
    for (const wchar_t c : classPath) option += static_cast<char>(c);  // the benchmark passes ASCII
    JavaVMOption options[] = {{option.data(), nullptr}};
    JavaVMInitArgs arguments{};
    arguments.version = JNI_VERSION_1_2;
    arguments.nOptions = 1;
    arguments.options = options;
    arguments.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    void* env = nullptr;
    return create(&vm, &env, &arguments) == JNI_OK ? 0 : 5;
}
