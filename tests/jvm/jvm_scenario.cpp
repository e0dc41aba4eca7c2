// One launch of the VM hosting code against a real JVM library, configured
// from the command line; exits with the run phase's code after the teardown,
// as the launcher does. A process can create one VM only, so every scenario
// runs in a process of its own.
//
//   jvm_scenario --jvm LIB --main CLASS [--option OPT]... [--no-boot-loader]
//                [--output FILE] [--output-append] [--error FILE] [--error-append]
//                [--failure-check] [--ibm] [--admit-ibm] [--service] [--stack-size BYTES]
//                [--stack-trace-to FILE] [-- ARGUMENT...]
//
// --stack-trace-to calls main itself and writes exceptionStackTrace of what
// main left pending, as UTF-16 code units in hexadecimal.

#include "core/launcher.h"
#include "platform/host_text.h"
#include "platform/threads.h"
#include "vmhost/java_strings.h"
#include "vmhost/java_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

using platform::host::fromUtf8;

struct Scenario {
    std::string stackTraceFile;
    bool noBootLoader = false;
};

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
    jclass mainClass = env->FindClass(platform::host::toUtf8(launcher.mainClassName).c_str());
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
    {
        Launcher launcher;
        Scenario scenario;
        std::string jvm;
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
                launcher.mainClassName = fromUtf8(value());
                std::replace(launcher.mainClassName.begin(), launcher.mainClassName.end(), L'.', L'/');
            } else if (flag == "--option") {
                (void)launcher.vmOptions.append(value());
            } else if (flag == "--no-boot-loader") {
                scenario.noBootLoader = true;
            } else if (flag == "--output") {
                launcher.outputFile = fromUtf8(value());
            } else if (flag == "--output-append") {
                launcher.appendOutput = true;
            } else if (flag == "--error") {
                launcher.errorFile = fromUtf8(value());
            } else if (flag == "--error-append") {
                launcher.appendError = true;
            } else if (flag == "--failure-check") {
                launcher.failureCheck = true;
            } else if (flag == "--ibm") {
                launcher.ibmRuntime = true;
            } else if (flag == "--admit-ibm") {
                // "VM Provider" = "any": IBM runtimes admitted, the one chosen not IBM.
                launcher.allowIbm = true;
            } else if (flag == "--service") {
                launcher.isService = true;
            } else if (flag == "--stack-size") {
                launcher.vmThreadStackSize = std::strtoll(value().c_str(), nullptr, 0);
            } else if (flag == "--stack-trace-to") {
                scenario.stackTraceFile = value();
            } else {
                usage(("unknown flag " + flag).c_str());
            }
        }
        if (jvm.empty()) usage("--jvm is required");

        if (launcher.loadJvmLibrary(fromUtf8(jvm))) {
            if (scenario.noBootLoader) launcher.findBootClassEntry = nullptr;
            if (!scenario.stackTraceFile.empty()) {
                StackTraceRun run{&launcher, scenario.stackTraceFile};
                const platform::Thread thread = platform::Thread::start(stackTraceMain, &run);
                thread.join();
                exitCode = static_cast<int>(thread.exitCode().value_or(99));
            } else {
                exitCode = launcher.runVmThread();
            }
            std::fprintf(stderr, "[scenario] vmThreadStackSize=%lld\n", static_cast<long long>(launcher.vmThreadStackSize));
            std::fprintf(stderr, "[scenario] VM after the run phase: %s\n", launcher.javaVm ? "alive" : "none");
        }
        std::fflush(stderr);
    }  // the teardown
    return exitCode;
}
