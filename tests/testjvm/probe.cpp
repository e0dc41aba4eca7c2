// A minimal host for the test JVM library, for what a test process cannot do
// in-process: it ends the process. testjvm_probe <jvm.dll> <action> loads the
// library by full path, creates the VM with the "exit" hook, and then:
//   main        calls the application class's main (as scripted)
//   main-cdecl  the same with an exit hook of the __cdecl convention, which
//               on 32-bit x86 is the wrong one
//   unexpected  calls GetVersion, which no launcher is expected to use
// and exits with 0 when the call returns.
#include <jni.h>
#include <windows.h>

#include <cwchar>

namespace {

void JNICALL exitHook(jint) {}
void __cdecl cdeclExitHook(jint) {}

template <typename Function>
Function symbol(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 2;
    HMODULE module = LoadLibraryW(argv[1]);
    if (!module) return 3;
    const auto create = symbol<jint(JNICALL*)(JavaVM**, void**, void*)>(module, "JNI_CreateJavaVM");
    if (!create) return 4;
    const bool cdeclHook = std::wcscmp(argv[2], L"main-cdecl") == 0;
    JavaVMOption options[] = {{const_cast<char*>("exit"), cdeclHook ? reinterpret_cast<void*>(&cdeclExitHook)
                                                                    : reinterpret_cast<void*>(&exitHook)}};
    JavaVMInitArgs arguments{JNI_VERSION_1_2, 1, options, JNI_FALSE};
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (create(&vm, reinterpret_cast<void**>(&env), &arguments) != JNI_OK) return 5;
    if (std::wcscmp(argv[2], L"unexpected") == 0) {
        (void)env->GetVersion();
    } else if (std::wcscmp(argv[2], L"main") == 0 || cdeclHook) {
        jclass string = env->FindClass("java/lang/String");
        jclass application = env->FindClass("com/example/App");
        if (!string || !application) return 6;
        jmethodID main = env->GetStaticMethodID(application, "main", "([Ljava/lang/String;)V");
        if (!main) return 7;
        env->CallStaticVoidMethod(application, main, env->NewObjectArray(0, string, nullptr));
    }
    return 0;
}
