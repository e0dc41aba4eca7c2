// One launch of the VM hosting code against a real JVM library, configured
// from the command line; exits with the run phase's code after the teardown,
// as the launcher does. A process can create one VM only, so every scenario
// runs in a process of its own.
//
//   jvm_scenario --jvm LIB (--main CLASS | --settings FILE) [--option OPT]... [--no-boot-loader]
//                [--output FILE] [--output-append] [--error FILE] [--error-append]
//                [--failure-check] [--ibm] [--admit-ibm] [--service] [--console] [--stack-size BYTES]
//                [--stack-trace-to FILE] [--dispatches N [--forward ARGUMENT]...]
//                [--count-local-references] [--leak-local-references N] [-- ARGUMENT...]
//
// --console runs the console form: messages as text on standard error, no
// dialog, and 1 when main leaves an exception, as the java command ends.
//
// --settings runs the launcher's own steps on a settings file, in its folder
// (as a launcher in its application folder): its settings read as from
// app.ini, its option list assembled, the start-up cache offered.
// QZ_LAUNCHER_LOG names the launch record, as for the launcher.
//
// --stack-trace-to calls main itself and writes exceptionStackTrace of what
// main left pending, as UTF-16 code units in hexadecimal.
//
// --dispatches runs, once main has returned, N single-instance requests one
// after another, each on a dispatch thread of its own with the --forward
// arguments, as a second instance's request arrives; then prints the
// outcome on standard output:
//   [scenario] dispatches=N served=S answers=A answer=<first answer|none> same=<yes|no>
//   [scenario] threads before=<tasks of the process> after=<tasks>
//
// --leak-local-references makes N local references on a thread attached for
// that alone, and detaches it without deleting them: what a leaking dispatch
// thread would do, for the tests of the checks.
//
// --count-local-references hands the dispatch threads (and the leaking one)
// the real VM behind a counting one: a thread that attaches through it gets
// its JNIEnv's function table replaced by one that counts the local
// references the thread is given and deletes (those of native methods that
// its Java calls run are theirs); at its detach the count still live is
// noted, and printed at the end:
//   [scenario] local references left at detach: threads=<n> most=<m> total=<t>

#include "core/launcher.h"
#include "instance/argument_area.h"
#include "instance/instance_request.h"
#include "platform/host_text.h"
#include "platform/thread_messages.h"
#include "platform/threads.h"
#include "vmhost/java_strings.h"
#include "vmhost/java_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>
#include <string>

namespace {

using platform::host::fromUtf8;

struct Scenario {
    std::string stackTraceFile;
    bool noBootLoader = false;
    int dispatches = 0;
    ArgumentList forwarded;
    int leakedReferences = 0;
    bool countLocalReferences = false;
};

// ---- the counting VM ----

namespace counting {

JavaVM* realVm = nullptr;
const JNINativeInterface_* realFunctions = nullptr;
JNINativeInterface_ countingFunctions;
thread_local long live = 0;
thread_local std::vector<long> frames;
std::mutex results;
int threads = 0;
long most = 0;
long total = 0;

template <typename Ref>
Ref given(Ref ref) {
    if (ref) ++live;
    return ref;
}

jclass JNICALL findClass(JNIEnv* env, const char* name) { return given(realFunctions->FindClass(env, name)); }
jclass JNICALL getObjectClass(JNIEnv* env, jobject object) { return given(realFunctions->GetObjectClass(env, object)); }
jthrowable JNICALL exceptionOccurred(JNIEnv* env) { return given(realFunctions->ExceptionOccurred(env)); }
jobject JNICALL newLocalRef(JNIEnv* env, jobject ref) { return given(realFunctions->NewLocalRef(env, ref)); }
jobject JNICALL newObjectV(JNIEnv* env, jclass type, jmethodID constructor, va_list arguments) {
    return given(realFunctions->NewObjectV(env, type, constructor, arguments));
}
jobject JNICALL newObjectA(JNIEnv* env, jclass type, jmethodID constructor, const jvalue* arguments) {
    return given(realFunctions->NewObjectA(env, type, constructor, arguments));
}
jobjectArray JNICALL newObjectArray(JNIEnv* env, jsize length, jclass type, jobject initial) {
    return given(realFunctions->NewObjectArray(env, length, type, initial));
}
jobject JNICALL getObjectArrayElement(JNIEnv* env, jobjectArray array, jsize index) {
    return given(realFunctions->GetObjectArrayElement(env, array, index));
}
jcharArray JNICALL newCharArray(JNIEnv* env, jsize length) { return given(realFunctions->NewCharArray(env, length)); }
jstring JNICALL newString(JNIEnv* env, const jchar* units, jsize length) {
    return given(realFunctions->NewString(env, units, length));
}
jstring JNICALL newStringUtf(JNIEnv* env, const char* text) { return given(realFunctions->NewStringUTF(env, text)); }
jobject JNICALL callStaticObjectMethodV(JNIEnv* env, jclass type, jmethodID method, va_list arguments) {
    const long before = live;
    jobject result = realFunctions->CallStaticObjectMethodV(env, type, method, arguments);
    live = before;
    return given(result);
}
jobject JNICALL callObjectMethodV(JNIEnv* env, jobject self, jmethodID method, va_list arguments) {
    const long before = live;
    jobject result = realFunctions->CallObjectMethodV(env, self, method, arguments);
    live = before;
    return given(result);
}
// Native methods that the Java code calls use the same JNIEnv; the
// references they are given go with their own frames when they return.
jint JNICALL callStaticIntMethodV(JNIEnv* env, jclass type, jmethodID method, va_list arguments) {
    const long before = live;
    const jint result = realFunctions->CallStaticIntMethodV(env, type, method, arguments);
    live = before;
    return result;
}
void JNICALL callStaticVoidMethodV(JNIEnv* env, jclass type, jmethodID method, va_list arguments) {
    const long before = live;
    realFunctions->CallStaticVoidMethodV(env, type, method, arguments);
    live = before;
}
// It prints through Java code, whose native methods are given references too.
void JNICALL exceptionDescribe(JNIEnv* env) {
    const long before = live;
    realFunctions->ExceptionDescribe(env);
    live = before;
}

void JNICALL deleteLocalRef(JNIEnv* env, jobject ref) {
    if (ref) --live;
    realFunctions->DeleteLocalRef(env, ref);
}
jint JNICALL pushLocalFrame(JNIEnv* env, jint capacity) {
    const jint result = realFunctions->PushLocalFrame(env, capacity);
    if (result == JNI_OK) frames.push_back(live);
    return result;
}
jobject JNICALL popLocalFrame(JNIEnv* env, jobject result) {
    if (!frames.empty()) {
        live = frames.back();
        frames.pop_back();
    }
    return given(realFunctions->PopLocalFrame(env, result));
}

jint JNICALL attachCurrentThread(JavaVM*, void** penv, void* arguments) {
    const jint result = realVm->functions->AttachCurrentThread(realVm, penv, arguments);
    if (result != JNI_OK) return result;
    auto* env = static_cast<JNIEnv*>(*penv);
    if (!realFunctions) {
        realFunctions = env->functions;
        countingFunctions = *realFunctions;
        countingFunctions.FindClass = findClass;
        countingFunctions.GetObjectClass = getObjectClass;
        countingFunctions.ExceptionOccurred = exceptionOccurred;
        countingFunctions.NewLocalRef = newLocalRef;
        countingFunctions.NewObjectV = newObjectV;
        countingFunctions.NewObjectA = newObjectA;
        countingFunctions.NewObjectArray = newObjectArray;
        countingFunctions.GetObjectArrayElement = getObjectArrayElement;
        countingFunctions.NewCharArray = newCharArray;
        countingFunctions.NewString = newString;
        countingFunctions.NewStringUTF = newStringUtf;
        countingFunctions.CallStaticObjectMethodV = callStaticObjectMethodV;
        countingFunctions.CallObjectMethodV = callObjectMethodV;
        countingFunctions.CallStaticIntMethodV = callStaticIntMethodV;
        countingFunctions.CallStaticVoidMethodV = callStaticVoidMethodV;
        countingFunctions.ExceptionDescribe = exceptionDescribe;
        countingFunctions.DeleteLocalRef = deleteLocalRef;
        countingFunctions.PushLocalFrame = pushLocalFrame;
        countingFunctions.PopLocalFrame = popLocalFrame;
    }
    live = 0;
    env->functions = &countingFunctions;
    return JNI_OK;
}

jint JNICALL detachCurrentThread(JavaVM*) {
    {
        std::lock_guard lock(results);
        ++threads;
        most = std::max(most, live);
        total += live;
    }
    return realVm->functions->DetachCurrentThread(realVm);
}

JNIInvokeInterface_ invokeFunctions;
JavaVM_ countingVm;

// The counting VM in front of the real one.
JavaVM* wrap(JavaVM* vm) {
    realVm = vm;
    invokeFunctions = *vm->functions;
    invokeFunctions.AttachCurrentThread = attachCurrentThread;
    invokeFunctions.DetachCurrentThread = detachCurrentThread;
    countingVm.functions = &invokeFunctions;
    return &countingVm;
}

void print() {
    std::lock_guard lock(results);
    std::printf("[scenario] local references left at detach: threads=%d most=%ld total=%ld\n", threads, most, total);
    std::fflush(stdout);
}

} // namespace counting

// The message a second instance would have registered.
constexpr std::uint32_t kAnswerMessage = 0xC123;

std::size_t threadsOfThisProcess() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

// Requests as the listener makes them, one at a time; this thread stands
// for the second instance that waits for the answer.
void runDispatches(Launcher& launcher, const Scenario& scenario) {
    platform::ensureMessageQueue();
    const std::size_t threadsBefore = threadsOfThisProcess();
    int served = 0;
    int answers = 0;
    std::optional<std::int32_t> firstAnswer;
    bool same = true;
    for (int i = 0; i < scenario.dispatches; ++i) {
        auto request = std::make_unique<InstanceRequest>();
        request->launcher = &launcher;
        request->requestingThreadId = platform::currentThreadId();
        request->messageId = kAnswerMessage;
        writeArgumentArea(request->argumentArea.data(), scenario.forwarded);
        const platform::Thread dispatch = platform::Thread::start(Launcher::dispatchRequest, request.release());
        dispatch.join();
        if (dispatch.exitCode() == 0u) ++served;
        while (const auto message = platform::takeThreadMessage()) {
            if (message->message != kAnswerMessage) continue;
            ++answers;
            const auto answer = static_cast<std::int32_t>(static_cast<std::uint32_t>(message->wParam));
            if (!firstAnswer) firstAnswer = answer;
            same = same && answer == *firstAnswer;
        }
    }
    std::printf("[scenario] dispatches=%d served=%d answers=%d answer=%s same=%s\n", scenario.dispatches, served,
                answers, firstAnswer ? std::to_string(*firstAnswer).c_str() : "none", same ? "yes" : "no");
    std::printf("[scenario] threads before=%zu after=%zu\n", threadsBefore, threadsOfThisProcess());
    std::fflush(stdout);
}

struct LeakRun {
    JavaVM* javaVm;
    int count;
};

std::uint32_t leakLocalReferences(void* argument) {
    const auto* run = static_cast<LeakRun*>(argument);
    JNIEnv* env = nullptr;
    if (run->javaVm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return 1;
    for (int i = 0; i < run->count; ++i) (void)env->NewStringUTF("leaked");
    return run->javaVm->DetachCurrentThread() == JNI_OK ? 0 : 2;
}

[[noreturn]] void usage(const char* problem) {
    std::fprintf(stderr, "jvm_scenario: %s\n", problem);
    std::exit(90);
}

void writeCodeUnits(const std::string& path, const std::wstring& text) {
    std::ofstream out(path);
    const std::u16string units = toUtf16(text);
    for (std::size_t i = 0; i < units.size(); ++i) {
        char unit[8];
        std::snprintf(unit, sizeof unit, "%s%04x", i == 0 ? "" : " ", static_cast<unsigned>(units[i]));
        out << unit;
    }
    out << '\n';
}

struct StackTraceRun {
    Launcher* launcher;
    std::string file;
};

// Creates the VM and calls main on a thread of its own, then reads the trace.
std::uint32_t stackTraceMain(void* argument) {
    auto* run = static_cast<StackTraceRun*>(argument);
    Launcher& launcher = *run->launcher;
    if (!launcher.createVm()) return 1;
    JNIEnv* env = launcher.jniEnv;
    jclass mainClass = env->FindClass(platform::host::toUtf8(launcher.mainClassName.value).c_str());
    if (!mainClass) return 2;
    jmethodID main = env->GetStaticMethodID(mainClass, "main", "([Ljava/lang/String;)V");
    jobjectArray javaArguments = newStringArray(env, launcher.arguments);
    if (!main || !javaArguments) return 3;
    env->CallStaticVoidMethod(mainClass, main, javaArguments);
    jthrowable exception = env->ExceptionOccurred();
    if (!exception) return 4;
    writeCodeUnits(run->file, launcher.exceptionStackTrace(exception));
    if (env->ExceptionOccurred()) return 5;
    return launcher.javaVm->DetachCurrentThread() == JNI_OK ? 0 : 6;
}

} // namespace

int main(int argc, char** argv) {
    int exitCode = -1;
    LaunchRecord record;
    record.openFromEnvironment();
    {
        Launcher launcher(record);
        Scenario scenario;
        std::string jvm;
        std::string settingsFile;
        for (int i = 1; i < argc; ++i) {
            const std::string flag = argv[i];
            const auto value = [&]() -> std::string {
                if (i + 1 >= argc) usage(("a value must follow " + flag).c_str());
                return argv[++i];
            };
            if (flag == "--") {
                for (++i; i < argc; ++i) launcher.arguments.push_back(fromUtf8(argv[i]));
            } else if (flag == "--jvm") {
                jvm = value();
            } else if (flag == "--main") {
                // Stored as the settings reader stores "Main Class": slashes for dots.
                launcher.mainClassName.value = fromUtf8(value());
                std::replace(launcher.mainClassName.value.begin(), launcher.mainClassName.value.end(), L'.', L'/');
            } else if (flag == "--settings") {
                settingsFile = value();
            } else if (flag == "--option") {
                (void)launcher.vmOptions.append(value());
            } else if (flag == "--no-boot-loader") {
                scenario.noBootLoader = true;
            } else if (flag == "--output") {
                launcher.outputFile.value = fromUtf8(value());
            } else if (flag == "--output-append") {
                launcher.appendOutput.value = true;
            } else if (flag == "--error") {
                launcher.errorFile.value = fromUtf8(value());
            } else if (flag == "--error-append") {
                launcher.appendError.value = true;
            } else if (flag == "--failure-check") {
                launcher.failureCheck.value = true;
            } else if (flag == "--ibm") {
                launcher.ibmRuntime.value = true;
            } else if (flag == "--admit-ibm") {
                // "VM Provider" = "any": IBM runtimes admitted, the one chosen not IBM.
                launcher.allowIbm.value = true;
            } else if (flag == "--service") {
                launcher.isService.value = true;
            } else if (flag == "--console") {
                launcher.form = LauncherForm::Console;
            } else if (flag == "--stack-size") {
                launcher.vmThreadStackSize.value = std::strtoll(value().c_str(), nullptr, 0);
            } else if (flag == "--stack-trace-to") {
                scenario.stackTraceFile = value();
            } else if (flag == "--dispatches") {
                scenario.dispatches = std::atoi(value().c_str());
            } else if (flag == "--forward") {
                scenario.forwarded.push_back(fromUtf8(value()));
            } else if (flag == "--count-local-references") {
                scenario.countLocalReferences = true;
            } else if (flag == "--leak-local-references") {
                scenario.leakedReferences = std::atoi(value().c_str());
            } else {
                usage(("unknown flag " + flag).c_str());
            }
        }
        if (jvm.empty()) usage("--jvm is required");
        const std::wstring settings = fromUtf8(settingsFile);
        if (!settings.empty()) {
            if (chdir(std::filesystem::path(settingsFile).parent_path().c_str()) != 0) usage("no settings folder");
            if (!launcher.readSettingsFrom(settings + L".exe", settings)) usage("the settings file names no main class");
        }
        launcher.jvmLibraryPath = Marked(fromUtf8(jvm));

        if (launcher.loadJvmLibrary(launcher.jvmLibraryPath)) {
            if (!settings.empty()) {
                (void)launcher.assembleVmOptionsFrom(settings);
                launcher.offerStartupCache();
            }
            if (scenario.noBootLoader) launcher.findBootClassEntry = nullptr;
            if (!scenario.stackTraceFile.empty()) {
                StackTraceRun run{&launcher, scenario.stackTraceFile};
                const platform::Thread thread = platform::Thread::start(stackTraceMain, &run);
                thread.join();
                exitCode = static_cast<int>(thread.exitCode().value_or(99));
            } else {
                // Requests wait for main as in a first instance.
                if (scenario.dispatches > 0) launcher.mainStartedEvent = platform::Event::createManualReset();
                exitCode = launcher.runVmThread();
                JavaVM* const vm = launcher.javaVm;
                if (exitCode == 0 && scenario.countLocalReferences) launcher.javaVm = counting::wrap(vm);
                if (exitCode == 0 && scenario.dispatches > 0) runDispatches(launcher, scenario);
                if (exitCode == 0 && scenario.leakedReferences > 0) {
                    LeakRun run{launcher.javaVm, scenario.leakedReferences};
                    const platform::Thread thread = platform::Thread::start(leakLocalReferences, &run);
                    thread.join();
                }
                if (scenario.countLocalReferences) counting::print();
                // The teardown destroys the real VM.
                launcher.javaVm = vm;
            }
            std::fprintf(stderr, "[scenario] vmThreadStackSize=%lld\n",
                         static_cast<long long>(launcher.vmThreadStackSize.value));
            std::fprintf(stderr, "[scenario] VM after the run phase: %s\n", launcher.javaVm ? "alive" : "none");
        }
        std::fflush(stderr);
    }  // the teardown
    return exitCode;
}
