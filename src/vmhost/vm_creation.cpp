#include "core/launcher.h"

#include "core/launch_steps.h"
#include "core/messages.h"
#include "platform/threads.h"
#include "vmhost/vm_end_watch.h"
#include "vmhost/jni_interface.h"

#include <atomic>
#include <optional>
#include <type_traits>
#include <vector>

// The runtime's functions are __stdcall on 32-bit x86; this fails to compile
// when the build took a jni_md.h that says otherwise (the Linux JDK's).
#if defined(__i386__)
static_assert(std::is_same_v<CreateJavaVmFunction, jint(__stdcall*)(JavaVM**, void**, void*)>);
static_assert(std::is_same_v<decltype(JNINativeInterface_::FindClass), jclass(__stdcall*)(JNIEnv*, const char*)>);
#endif

namespace {

// The record in which the exit hook notes the code the VM ends the process
// with: the VM calls it with nothing but the code.
std::atomic<const LaunchRecord*> exitRecord{nullptr};
// The launcher whose start-up archive the VM may be writing: HotSpot calls
// the exit hook after its own exit work, the archive's included.
std::atomic<Launcher*> exitingLauncher{nullptr};

// Hooks the VM calls on exit and abort; each returns at once so that the VM
// goes on with its own exit or abort, but for an end that a watch reports
// (a launcher helper that gave up, a main module that could not be resolved).
void JNICALL vmExitHook(jint code) {
    VmEndWatch::onVmExit();  // which ends the process itself when the helper gave up
    if (const LaunchRecord* record = exitRecord.load()) record->note("exit", {{"code", code}, {"reason", "System.exit"}});
    if (Launcher* launcher = exitingLauncher.load()) launcher->settleStartupCache();
}
void JNICALL vmAbortHook() {
    if (const LaunchRecord* record = exitRecord.load()) record->note("vm", {{"aborted", true}});
    VmEndWatch::onVmAbort();
}

char abortOption[] = "abort";
char exitOption[] = "exit";

// The reason text for a JNI error code; empty for a code outside -6 to -1.
std::wstring creationFailureReason(jint result) {
    switch (result) {
    case JNI_ERR: return loadMessage(MessageId::ReasonUnknown);
    case JNI_EDETACHED: return loadMessage(MessageId::ReasonThreadDetached);
    case JNI_EVERSION: return loadMessage(MessageId::ReasonJniVersion);
    case JNI_ENOMEM: return loadMessage(MessageId::ReasonNotEnoughMemory);
    case JNI_EEXIST: return loadMessage(MessageId::ReasonVmExists);
    case JNI_EINVAL: return loadMessage(MessageId::ReasonInvalidArguments);
    default: return {};
    }
}

} // namespace

void Launcher::settleVmThreadStackSize() {
    if (vmThreadStackSize.value != 0) {
        record.note("vm thread stack", {{"bytes", vmThreadStackSize}, {"from", "-Xss"}});
        return;
    }
    JDK1_1InitArgs defaults{};
    defaults.version = JNI_VERSION_1_1;
    if (defaultInitArgsEntry) (void)defaultInitArgsEntry(&defaults);
    vmThreadStackSize = Marked<std::int64_t>(defaults.javaStackSize > 0 ? defaults.javaStackSize : 0);
    record.note("vm thread stack", {{"bytes", vmThreadStackSize},
                                    {"from", vmThreadStackSize.value > 0 ? "runtime-default" : "system-default"}});
}

std::int32_t Launcher::runVmThread() {
    settleVmThreadStackSize();
    launchsteps::stamp("vm-thread-stack-size");
    const std::size_t stackSize = vmThreadStackSize.value > 0 ? static_cast<std::size_t>(vmThreadStackSize.value) : 0;
    std::uint32_t code = 1;
    if (const platform::Thread thread = platform::Thread::start(&Launcher::vmThreadMain, this, stackSize)) {
        thread.join();
        code = thread.exitCode().value_or(1);
    } else {
        // Without a thread of its own the VM runs on this one.
        record.note("vm thread", {{"started", false}, {"runs-on", "main-thread"}});
        code = vmThreadMain(this);
    }
    record.note("vm thread", {{"ended", true}, {"code", code}});
    // As the java command: an exception of the application's code ends the
    // launch with 1 once the application's last thread has ended.
    if (form == LauncherForm::Console && applicationException) {
        exitReason = "application-exception";
        return 1;
    }
    if (code == 0) {
        exitReason = "main-returned";
        return 0;
    }
    exitReason = "vm-or-main-failed";
    nativeSplashClose.fire();
    return -1;
}

void Launcher::forgetVmExit() {
    const LaunchRecord* ours = &record;
    exitRecord.compare_exchange_strong(ours, nullptr);
    Launcher* self = this;
    exitingLauncher.compare_exchange_strong(self, nullptr);
}

std::uint32_t Launcher::vmThreadMain(void* argument) {
    launchsteps::stamp("vm-thread-started");
    auto* launcher = static_cast<Launcher*>(argument);
    if (!launcher || !launcher->createVm() || !launcher->invokeMainClass()) return 1;
    // A service's VM ends on its own thread; the teardown then finds none.
    if (launcher->isService.value && launcher->javaVm) {
        launcher->javaVm->DestroyJavaVM();
        launcher->javaVm = nullptr;
    }
    return 0;
}

bool Launcher::createVm() {
    std::vector<JavaVMOption> options;
    options.reserve(vmOptions.size() + 2);
    for (std::size_t index = 0; index < vmOptions.size(); ++index)
        options.push_back({const_cast<char*>(vmOptions[index].c_str()), nullptr});
    options.push_back({abortOption, reinterpret_cast<void*>(&vmAbortHook)});
    options.push_back({exitOption, reinterpret_cast<void*>(&vmExitHook)});

    JavaVMInitArgs arguments{};
    arguments.version = JNI_VERSION_1_2;
    arguments.nOptions = static_cast<jint>(options.size());
    arguments.options = options.data();
    arguments.ignoreUnrecognized = JNI_FALSE;

    if (!startupCache.files.pending.empty()) exitingLauncher = this;
    if (record.enabled()) {
        exitRecord = &record;
        record.note("vm creation", {{"library", jvmLibraryPath}, {"options", vmOptions.size()},
                                    {"hooks", "abort,exit"}});
    }
    // The VM resolves the main module and what it needs while it starts, and
    // aborts when they are not on the module path.
    std::optional<VmEndWatch> moduleWatch;
    if (launchMode == LaunchMode::MainModule)
        moduleWatch.emplace(*this, VmEnd::Abort, "main-module-not-resolved", MessageId::MainClassLoadFailed,
                            mainModule.map([](const std::wstring& module) {
                                return formatMessage(loadMessage(MessageId::MainClassLoadFailed), module);
                            }));
    launchsteps::stamp("vm-creation-arguments");
    launchsteps::write();
    const jint result =
        createJavaVmEntry ? createJavaVmEntry(&javaVm, reinterpret_cast<void**>(&jniEnv), &arguments) : JNI_ERR;
    moduleWatch.reset();
    record.note("vm creation", {{"result", result}});
    if (result != JNI_OK) {
        // Nothing the failed call left behind may reach the teardown.
        javaVm = nullptr;
        jniEnv = nullptr;
        const std::wstring format = loadMessage(MessageId::JniExceptionWithReason);
        const std::wstring reason = creationFailureReason(result);
        showErrorText(messageOwner(), MessageId::JniExceptionWithReason,
                      Marked(formatMessage(format, loadMessage(MessageId::CreateVmFailed), reason)));
        return false;
    }
    redirectStandardStreams();
    return true;
}
