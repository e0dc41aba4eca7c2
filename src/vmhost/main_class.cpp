#include "core/launcher.h"

#include "core/messages.h"
#include "platform/threads.h"
#include "vmhost/java_strings.h"

#include <algorithm>

namespace {

// The runtime's own launcher helper loads the class as the java command
// does; it takes the name with dots.
jclass loadThroughBootLoader(JNIEnv* env, FindClassFromBootLoaderFunction findBootClass,
                             const std::wstring& mainClassName) {
    jclass helper = findBootClass(env, "sun/launcher/LauncherHelper");
    if (!helper) return nullptr;
    jmethodID checkAndLoadMain =
        env->GetStaticMethodID(helper, "checkAndLoadMain", "(ZILjava/lang/String;)Ljava/lang/Class;");
    if (!checkAndLoadMain) return nullptr;
    std::wstring dotted = mainClassName;
    std::replace(dotted.begin(), dotted.end(), L'/', L'.');
    jstring name = newJavaString(env, dotted);
    if (!name) return nullptr;
    return static_cast<jclass>(env->CallStaticObjectMethod(helper, checkAndLoadMain, JNI_TRUE, jint{1}, name));
}

// FindClass with the slash-form name, as modified UTF-8 from the VM itself.
jclass loadDirectly(JNIEnv* env, const std::wstring& mainClassName, platform::WindowHandle owner) {
    jstring name = newJavaString(env, mainClassName);
    if (!name) {
        showErrorMessage(owner, MessageId::MainClassLoadFailed, mainClassName);
        return nullptr;
    }
    const char* utf = env->GetStringUTFChars(name, nullptr);
    if (!utf) {
        env->ExceptionDescribe();
        return nullptr;
    }
    jclass mainClass = env->FindClass(utf);
    env->ReleaseStringUTFChars(name, utf);
    if (!mainClass) {
        env->ExceptionDescribe();
        showErrorMessage(owner, MessageId::MainClassNotFound, mainClassName);
    }
    return mainClass;
}

// The static main of the class; when it has none, the pending
// NoSuchMethodError is printed for the error stream and the user gets
// message 216.
jmethodID findMain(JNIEnv* env, jclass mainClass, platform::WindowHandle owner) {
    jmethodID main = env->GetStaticMethodID(mainClass, "main", "([Ljava/lang/String;)V");
    if (!main) {
        // A conforming VM always leaves NoSuchMethodError pending here.
        if (env->ExceptionOccurred()) env->ExceptionDescribe();
        showErrorMessage(owner, loadMessage(MessageId::MainMethodMissing));
    }
    return main;
}

// Finds the class and its main, calls it and deals with what it leaves
// pending. False when main could not be called.
bool callMain(Launcher& launcher) {
    JNIEnv* env = launcher.jniEnv;
    const platform::WindowHandle owner = launcher.messageOwnerWindow;
    // The class and its main are looked up directly first even when the
    // runtime's launcher helper will load the class: the helper ends the
    // process itself when either is missing, with no more than a line on the
    // error stream, and the user is to be told what is missing.
    jclass mainClass = loadDirectly(env, launcher.mainClassName, owner);
    if (!mainClass) return false;
    jmethodID main = findMain(env, mainClass, owner);
    if (!main) return false;
    if (launcher.findBootClassEntry) {
        if (jclass loaded = loadThroughBootLoader(env, launcher.findBootClassEntry, launcher.mainClassName)) {
            mainClass = loaded;
            main = findMain(env, mainClass, owner);
            if (!main) return false;
        } else {
            // What the failed route left pending must not disturb the launch.
            env->ExceptionClear();
        }
    }

    jobjectArray javaArguments = newStringArray(env, launcher.arguments);
    if (!javaArguments) {
        env->ExceptionDescribe();
        return false;
    }

    // Releases the single-instance requests that wait for the application.
    if (launcher.mainStartedEvent) launcher.mainStartedEvent.set();
    env->CallStaticVoidMethod(mainClass, main, javaArguments);

    if (jthrowable exception = env->ExceptionOccurred()) {
        // The launcher's own splash window is closed here.
        if (launcher.failureCheck && launcher.showExceptionDialog(exception)) (void)launcher.callSystemExit();
    }
    return true;
}

} // namespace

bool Launcher::invokeMainClass() {
    if (!callMain(*this)) {
        // A thread left attached counts as a live application thread: the
        // teardown's DestroyJavaVM would wait for it for ever.
        (void)javaVm->DetachCurrentThread();
        return false;
    }
    // IBM runtimes: the VM thread stays until the VM ends the process.
    if (allowIbm || favorIbm) platform::sleepForever();
    return javaVm->DetachCurrentThread() == JNI_OK;
}

bool Launcher::callSystemExit() {
    JNIEnv* env = jniEnv;
    jclass system = env->FindClass("java/lang/System");
    if (!system) return false;
    jmethodID exit = env->GetStaticMethodID(system, "exit", "(I)V");
    if (!exit) return false;
    env->CallStaticVoidMethod(system, exit, jint{-1});
    if (env->ExceptionOccurred()) {
        env->ExceptionDescribe();
        return false;
    }
    return true;
}
