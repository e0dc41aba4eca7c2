// A dispatch thread: calls the application's secondaryMain with a second
// instance's arguments on a thread attached to the VM, and answers the
// second instance. The thread runs once per request, so it leaves no local
// reference behind.
#include "core/launcher.h"
#include "instance/argument_area.h"
#include "instance/instance_request.h"
#include "platform/thread_messages.h"
#include "vmhost/java_strings.h"
#include "vmhost/java_text.h"

#include <memory>

namespace {

void postAnswer(const InstanceRequest& request, jint answer) {
    // Sign-extended, so that the second instance reads the int back from
    // the low 32 bits whatever the width of wParam.
    const auto wParam = static_cast<std::uintptr_t>(static_cast<std::intptr_t>(answer));
    (void)platform::postThreadMessage(request.requestingThreadId, request.messageId, wParam, 0);
}

struct SecondaryMain {
    jmethodID method = nullptr;
    bool returnsInt = false;
};

// The form without result when the class has it, else the one with an int.
SecondaryMain findSecondaryMain(JNIEnv* env, jclass mainClass) {
    if (jmethodID method = env->GetStaticMethodID(mainClass, "secondaryMain", "([Ljava/lang/String;)V"))
        return {method, false};
    if (exceptionPending(env)) env->ExceptionClear();
    if (jmethodID method = env->GetStaticMethodID(mainClass, "secondaryMain", "([Ljava/lang/String;)I"))
        return {method, true};
    if (exceptionPending(env)) env->ExceptionDescribe();
    return {};
}

// Calls secondaryMain and answers; false when the request could not be
// served or the method left an exception.
bool serve(JNIEnv* env, const Launcher& launcher, const InstanceRequest& request) {
    const LaunchRecord& record = launcher.record;
    const auto failed = [&](const char* reason) {
        record.note("secondaryMain", {{"thread", request.requestingThreadId}, {"called", false}, {"reason", reason}});
    };
    jclass mainClass = env->FindClass(toModifiedUtf8(launcher.mainClassName.value).c_str());
    if (!mainClass) {
        failed("main-class-not-found");
        return false;
    }
    bool served = false;
    if (const SecondaryMain secondaryMain = findSecondaryMain(env, mainClass); secondaryMain.method) {
        const ArgumentList arguments = readArgumentArea(request.argumentArea.data(), request.argumentArea.size());
        if (jobjectArray array = newStringArray(env, arguments)) {
            record.note("secondaryMain", {{"thread", request.requestingThreadId}, {"called", true},
                                          {"form", secondaryMain.returnsInt ? "int" : "void"},
                                          {"arguments", arguments.size()}});
            if (secondaryMain.returnsInt) {
                const jint answer = env->CallStaticIntMethod(mainClass, secondaryMain.method, array);
                postAnswer(request, answer);
                record.note("answer", {{"thread", request.requestingThreadId}, {"code", answer}});
            } else {
                // The second instance may end before the method has returned.
                postAnswer(request, 0);
                record.note("answer", {{"thread", request.requestingThreadId}, {"code", 0}});
                env->CallStaticVoidMethod(mainClass, secondaryMain.method, array);
            }
            served = !exceptionPending(env);
            if (!served) {
                record.note("secondaryMain", {{"thread", request.requestingThreadId}, {"exception", true}});
                env->ExceptionDescribe();
            }
            env->DeleteLocalRef(array);
        } else {
            failed("arguments-not-made");
            if (exceptionPending(env)) env->ExceptionDescribe();
        }
    } else {
        failed("no-secondaryMain");
    }
    env->DeleteLocalRef(mainClass);
    return served;
}

} // namespace

std::uint32_t Launcher::dispatchRequest(void* argument) {
    const std::unique_ptr<InstanceRequest> request(static_cast<InstanceRequest*>(argument));
    const Launcher& launcher = *request->launcher;
    // Requests that arrive before main is called wait here; the event stays
    // set once main has started.
    launcher.mainStartedEvent.wait();
    // As the VM thread after main: an IBM runtime keeps its threads attached.
    const bool detachAtEnd = !launcher.ibmRuntime.value;
    JavaVM* javaVm = launcher.javaVm;
    if (!javaVm) {
        launcher.record.note("secondaryMain", {{"thread", request->requestingThreadId}, {"called", false},
                                               {"reason", "no-vm"}});
        return 1;
    }
    JNIEnv* env = nullptr;
    if (javaVm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        launcher.record.note("secondaryMain", {{"thread", request->requestingThreadId}, {"called", false},
                                               {"reason", "not-attached"}});
        return 1;
    }
    const bool served = serve(env, launcher, *request);
    if (detachAtEnd) (void)javaVm->DetachCurrentThread();
    return served ? 0 : 1;
}
