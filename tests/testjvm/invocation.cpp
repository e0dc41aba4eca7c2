// The library's exports and the JavaVM operations: what a JVM library
// offers a launcher that loads it.
#include "record.h"
#include "record_text.h"
#include "vm.h"
#include "process_figures.h"

#include <cstdio>
#include <optional>
#include <type_traits>

namespace testjvm {

extern HMODULE libraryModule;

namespace {

std::wstring hex(jint value) {
    wchar_t text[16];
    swprintf(text, 16, L"0x%08X", static_cast<unsigned>(value));
    return text;
}

bool isSupportedVersion(jint version) {
    switch (version) {
    case JNI_VERSION_1_2:
    case JNI_VERSION_1_4:
    case JNI_VERSION_1_6:
    case JNI_VERSION_1_8:
    case JNI_VERSION_9:
    case JNI_VERSION_10:
        return true;
    default:
        return false;
    }
}

// The reserved size of the calling thread's stack: the distance between the
// stack's base and the lowest address it may grow to.
std::wstring reservedStackSize() {
    ULONG_PTR low = 0;
    ULONG_PTR high = 0;
    GetCurrentThreadStackLimits(&low, &high);
    return std::to_wstring(static_cast<long long>(high - low));
}

// Where the loader found each library this one imports: its name as the
// import table gives it and the full path of the module it resolved to.
void recordImports(HMODULE self) {
    const auto* base = reinterpret_cast<const BYTE*>(self);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) return;
    for (const auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         entry->Name != 0; ++entry) {
        const auto* name = reinterpret_cast<const char*>(base + entry->Name);
        std::wstring path(32768, L'\0');
        const HMODULE module = GetModuleHandleA(name);
        path.resize(module ? GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size())) : 0);
        record("import", {fromUtf8(name), path});
    }
}

// How long ago the process started, for the launcher's own cost per launch.
std::wstring processAge() {
    wchar_t text[32];
    swprintf(text, 32, L"%.3f", processAgeMilliseconds());
    return text;
}

Object* standardStream(DWORD which, const wchar_t* name) {
    Object* file = newObject(findClass("java/io/FileOutputStream"));
    file->file = GetStdHandle(which);
    file->streamName = name;
    Object* print = newObject(findClass("java/io/PrintStream"));
    print->target = file;
    return print;
}

// ---- JavaVM ----

bool isRunning(DWORD threadId) {
    HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, threadId);
    if (!thread) return false;
    const bool running = WaitForSingleObject(thread, 0) == WAIT_TIMEOUT;
    CloseHandle(thread);
    return running;
}

jint JNICALL destroyJavaVm(JavaVM* javaVm) {
    Vm& machine = vm();
    if (javaVm != &machine || !machine.created || machine.destroyed) {
        record("DestroyJavaVM", {L"no VM"});
        return JNI_ERR;
    }
    std::vector<HANDLE> threads;
    {
        std::lock_guard guard(machine.lock);
        threads = machine.applicationThreads;
    }
    long long running = 0;
    for (HANDLE thread : threads)
        if (WaitForSingleObject(thread, 0) == WAIT_TIMEOUT) ++running;
    record("DestroyJavaVM", {std::to_wstring(running)});
    const std::vector<std::wstring> modules = loadedModules();
    record("modules-at-destroy", std::vector<Field>(modules.begin(), modules.end()));
    // As a JVM does: wait until the application's non-daemon threads end,
    // and every other thread attached to the VM (attached threads are
    // non-daemon ones) has detached; one that has ended is not waited for.
    for (HANDLE thread : threads) WaitForSingleObject(thread, INFINITE);
    const auto othersAttached = [&machine] {
        std::lock_guard guard(machine.lock);
        for (const auto& env : machine.envs)
            if (!env->detached && env->threadId != GetCurrentThreadId() && isRunning(env->threadId)) return true;
        return false;
    };
    while (othersAttached()) Sleep(10);
    machine.destroyed = true;
    record("DestroyJavaVM-returned");
    return JNI_OK;
}

jint JNICALL attachCurrentThread(JavaVM* javaVm, void** penv, void* arguments) {
    Vm& machine = vm();
    if (javaVm != &machine || !machine.created || machine.destroyed || !penv) {
        record("AttachCurrentThread", {L"no VM", std::to_wstring(JNI_ERR)});
        return JNI_ERR;
    }
    Env* env = envOfCurrentThread();
    if (!env) {
        std::lock_guard guard(machine.lock);
        env = newEnv(L"Thread-" + std::to_wstring(++machine.attachedThreads));
    }
    *penv = static_cast<JNIEnv*>(env);
    record("AttachCurrentThread", {env->threadName, arguments ? L"with arguments" : L"no arguments", L"0"});
    return JNI_OK;
}

jint JNICALL detachCurrentThread(JavaVM* javaVm) {
    Vm& machine = vm();
    if (javaVm != &machine || !machine.created || machine.destroyed) {
        record("DetachCurrentThread", {L"no VM", std::to_wstring(JNI_ERR)});
        return JNI_ERR;
    }
    Env* env = envOfCurrentThread();
    if (!env) {  // as HotSpot: detaching a thread that is not attached succeeds
        record("DetachCurrentThread", {L"not attached", L"0"});
        return JNI_OK;
    }
    const jint result = script().detachResult;
    if (result != JNI_OK) {
        record("DetachCurrentThread", {env->threadName, std::to_wstring(result)});
        return result;
    }
    // The thread's local references go with it, as a JVM frees them.
    long long live = 0;
    {
        std::lock_guard guard(machine.lock);
        for (const auto& ref : machine.refs) {
            if (ref->thread != env->threadId || ref->deleted) continue;
            ++live;
            ref->deleted = true;
        }
    }
    record("DetachCurrentThread", {env->threadName, std::to_wstring(result), std::to_wstring(live)});
    // A thread that leaves with an exception pending hands it to the
    // uncaught-exception handler, as a JVM's thread exit does.
    if (Object* exception = env->pending) {
        record("uncaught-exception", {exception->type->dottedName()});
        env->pending = nullptr;
        describeException(env, exception);
    }
    env->detached = true;
    return JNI_OK;
}

JNIInvokeInterface_ makeInvokeInterface() {
    JNIInvokeInterface_ table;
    fillWithUnexpectedSlots(table);
    table.DestroyJavaVM = destroyJavaVm;
    table.AttachCurrentThread = attachCurrentThread;
    table.DetachCurrentThread = detachCurrentThread;
    return table;
}

// The JDK 1.1 argument record, which jni.h no longer carries; HotSpot still
// reads its version and reports its default stack size in it. Declared here
// again rather than taken from the launcher, so that a wrong layout on one
// side is not mirrored by the other.
struct Jdk11InitArgs {
    jint version;
    char** properties;
    jint checkSource;
    jint nativeStackSize;
    jint javaStackSize;
    jint minHeapSize;
    jint maxHeapSize;
    jint verifyMode;
    char* classpath;
    jint(JNICALL* vfprintf)(FILE* fp, const char* format, va_list args);
    void(JNICALL* exit)(jint code);
    void(JNICALL* abort)();
    jint enableClassGC;
    jint enableVerboseGC;
    jint disableAsyncGC;
    jint verbose;
    jboolean debugging;
    jint debugPort;
};

// The entries of the path options the launcher makes (class path, module
// path, library path), each as the VM reads it back from the ANSI code page,
// and whether a file or folder of that name can be found: whether the VM
// would open what the launcher meant.
void recordPathEntries(const std::string& option) {
    static constexpr const char* kPathOptions[] = {"-Djava.class.path=", "--module-path=", "-Djava.library.path="};
    for (const char* name : kPathOptions) {
        if (option.rfind(name, 0) != 0) continue;
        const std::wstring entries = fromAnsi(option.c_str() + std::char_traits<char>::length(name));
        std::size_t start = 0;
        while (start < entries.size()) {
            std::size_t end = entries.find(L';', start);
            if (end == std::wstring::npos) end = entries.size();
            const std::wstring entry = entries.substr(start, end - start);
            if (!entry.empty()) {
                const bool found = GetFileAttributesW(entry.c_str()) != INVALID_FILE_ATTRIBUTES;
                record("path-entry", {fromAnsi(name), entry, found ? L"found" : L"missing"});
            }
            start = end + 1;
        }
    }
}

// As HotSpot when the boot layer cannot be made of the main module: the
// module system's error on the output stream, then the abort hook, then the
// end of the process with 1, without a VM.
[[noreturn]] void abortForMissingModule(const std::wstring& module, void(JNICALL* abortHook)()) {
    const std::string text = "Error occurred during initialization of boot layer\r\n"
                             "java.lang.module.FindException: Module " + toUtf8(module) + " not found\r\n";
    record("boot-layer-failed", {module});
    record("print", {L"stdout", fromUtf8(text)});
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    if (abortHook) {
        record("abort-hook");
        abortHook();
        record("abort-hook-returned");
    }
    ExitProcess(1);
}

// A JVM's handler of Ctrl+C and Ctrl+Break, which here only records the
// event and passes it on to the handlers installed before it.
BOOL WINAPI passConsoleControl(DWORD event) {
    record("console-control", {std::to_wstring(event)});
    return FALSE;
}

// A variable of the process's environment; null when it is not set.
Field variable(const wchar_t* name) {
    SetLastError(0);
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? Field(std::nullopt) : Field(L"");
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
    value.resize(length < size ? length : 0);
    return value;
}

} // namespace

const JNIInvokeInterface_* invokeInterface() {
    static const JNIInvokeInterface_ table = makeInvokeInterface();
    return &table;
}

} // namespace testjvm

using namespace testjvm;

extern "C" {

// As HotSpot: a JDK 1.1 record gets the default Java stack size and version
// 1.2 written into it, yet the answer is JNI_ERR, since 1.1 is unsupported.
jint JNICALL JNI_GetDefaultJavaVMInitArgs(void* arguments) {
    const Script& s = script();
    if (!arguments) {
        record("JNI_GetDefaultJavaVMInitArgs", {L"null", std::to_wstring(JNI_ERR)});
        return JNI_ERR;
    }
    auto* record11 = static_cast<Jdk11InitArgs*>(arguments);
    const jint version = record11->version;
    jint result = isSupportedVersion(version) ? JNI_OK : JNI_ERR;
    if (version == JNI_VERSION_1_1) {
        record11->version = JNI_VERSION_1_2;
        record11->javaStackSize = s.defaultStackSize;
        record("JNI_GetDefaultJavaVMInitArgs", {hex(version), std::to_wstring(result), std::to_wstring(s.defaultStackSize)});
    } else {
        record("JNI_GetDefaultJavaVMInitArgs", {hex(version), std::to_wstring(result)});
    }
    return result;
}

jint JNICALL JNI_CreateJavaVM(JavaVM** pvm, void** penv, void* argumentsPointer) {
    // The launcher's cost ends at this call: read the clock before the script
    // and the record add work of this library's own.
    const std::wstring age = processAge();
    const Script& s = script();
    Vm& machine = vm();
    const auto* arguments = static_cast<const JavaVMInitArgs*>(argumentsPointer);
    const auto finish = [](jint result) {
        record("JNI_CreateJavaVM-returned", {std::to_wstring(result)});
        return result;
    };
    if (!pvm || !penv || !arguments) {
        record("JNI_CreateJavaVM", {L"null argument"});
        return finish(JNI_EINVAL);
    }
    *pvm = nullptr;
    *penv = nullptr;
    record("JNI_CreateJavaVM", {hex(arguments->version), std::to_wstring(arguments->nOptions),
                                arguments->ignoreUnrecognized ? L"1" : L"0"});
    record("process-age", {age});
    record("private-bytes", {std::to_wstring(privateBytes())});
    const std::vector<std::wstring> modules = loadedModules();
    record("modules", std::vector<Field>(modules.begin(), modules.end()));
    for (const wchar_t* name : {L"QZ_JVM_PATH", L"QZ_JVM_HOME", L"QZ_LAUNCHER_LOG"}) record("environment", {name, variable(name)});
    void(JNICALL * exitHook)(jint) = nullptr;
    void(JNICALL * abortHook)() = nullptr;
    std::optional<std::wstring> mainModule;
    static constexpr char kMainModuleOption[] = "-Djdk.module.main=";
    for (jint i = 0; i < arguments->nOptions && arguments->options; ++i) {
        const JavaVMOption& option = arguments->options[i];
        const char* text = option.optionString;
        record("option", {std::to_wstring(i), text ? Field(fromAnsi(text)) : Field(std::nullopt),
                          option.extraInfo ? L"set" : L"null"});
        if (!text) continue;
        const std::string optionText = text;
        if (optionText == "exit") exitHook = reinterpret_cast<void(JNICALL*)(jint)>(option.extraInfo);
        if (optionText == "abort") abortHook = reinterpret_cast<void(JNICALL*)()>(option.extraInfo);
        if (optionText.rfind(kMainModuleOption, 0) == 0) mainModule = fromAnsi(text + sizeof kMainModuleOption - 1);
        recordPathEntries(optionText);
    }
    record("stack", {reservedStackSize()});
    // How the process was started: STARTF_USESTDHANDLES when its parent
    // handed it its standard handles.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    record("startup-flags", {hex(static_cast<jint>(startup.dwFlags))});
    holdAt(L"create", s.createHold);

    if (machine.created) return finish(JNI_EEXIST);
    if (!isSupportedVersion(arguments->version)) return finish(JNI_EVERSION);
    if (arguments->nOptions < 0 || (arguments->nOptions > 0 && !arguments->options)) return finish(JNI_EINVAL);
    if (s.createResult != JNI_OK) return finish(s.createResult);
    if (mainModule && *mainModule != s.mainModule) abortForMissingModule(*mainModule, abortHook);

    std::lock_guard guard(machine.lock);
    machine.functions = invokeInterface();
    machine.exitHook = exitHook;
    defineClasses(machine);
    machine.systemOut = standardStream(STD_OUTPUT_HANDLE, L"stdout");
    machine.systemErr = standardStream(STD_ERROR_HANDLE, L"stderr");
    machine.created = true;
    if (s.passesConsoleControl) {
        const bool installed = SetConsoleCtrlHandler(passConsoleControl, TRUE);
        record("console-control-handler",
               {installed ? std::wstring(L"installed") : L"error " + std::to_wstring(GetLastError())});
    }
    *pvm = &machine;
    *penv = static_cast<JNIEnv*>(newEnv(L"main"));
    return finish(JNI_OK);
}

// The boot loader knows the platform's classes, not the application's; a
// class it does not know gives null without an exception, as HotSpot's.
jclass JNICALL JVM_FindClassFromBootLoader(JNIEnv* jni, const char* name) {
    Env* env = enterOperation(jni, "JVM_FindClassFromBootLoader");
    if (!env) return nullptr;
    const ClassInfo* type = name ? findClass(name) : nullptr;
    if (type && !type->bootClass) type = nullptr;
    record("JVM_FindClassFromBootLoader", {name ? fromModifiedUtf8(name) : L"null", type ? L"found" : L"missing"});
    return type ? static_cast<jclass>(newRef(type->mirror)) : nullptr;
}

// On 32-bit x86 the library answers in the __stdcall convention of a Windows
// runtime, whatever the jni_md.h of the build says: a library built with the
// same mistaken convention as a launcher would hide that launcher's fault.
#if defined(__i386__)
static_assert(std::is_same_v<decltype(&JNI_CreateJavaVM), jint(__stdcall*)(JavaVM**, void**, void*)>);
static_assert(std::is_same_v<decltype(&JNI_GetDefaultJavaVMInitArgs), jint(__stdcall*)(void*)>);
static_assert(std::is_same_v<decltype(&JVM_FindClassFromBootLoader), jclass(__stdcall*)(JNIEnv*, const char*)>);
static_assert(std::is_same_v<decltype(JNINativeInterface_::FindClass), jclass(__stdcall*)(JNIEnv*, const char*)>);
static_assert(std::is_same_v<decltype(JNIInvokeInterface_::DestroyJavaVM), jint(__stdcall*)(JavaVM*)>);
#endif

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void* reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        libraryModule = instance;
        DisableThreadLibraryCalls(instance);
        openRecord(libraryFolder());
        std::wstring path(32768, L'\0');
        path.resize(GetModuleFileNameW(instance, path.data(), static_cast<DWORD>(path.size())));
        record("load", {path, std::to_wstring(GetCurrentProcessId())});
        recordImports(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        record("detach-process", {reserved ? L"exit" : L"normal"});
        closeRecord();
    }
    return TRUE;
}

} // extern "C"
