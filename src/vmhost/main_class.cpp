#include "core/launcher.h"

#include "core/messages.h"
#include "platform/threads.h"
#include "vmhost/java_strings.h"
#include "vmhost/java_text.h"
#include "vmhost/vm_end_watch.h"

#include <algorithm>
#include <optional>

namespace {

enum class ClassPresence { Present, Missing, Unknown };

// What the helper is given to start: the class name, the jar's path or the
// "Main Module" text.
const Marked<std::wstring>& startText(const Launcher& launcher) {
    switch (launcher.launchMode) {
    case LaunchMode::MainJar: return launcher.mainJarPath;
    case LaunchMode::MainModule: return launcher.mainModule;
    case LaunchMode::MainClass: break;
    }
    return launcher.mainClassName;
}

// One step of the route to main, in the record.
void recordRoute(const Launcher& launcher, const char* route, const char* result) {
    const LaunchRecord& record = launcher.record;
    if (!record.enabled()) return;
    record.note("main class",
                {{"mode", launchModeWord(launcher.launchMode)}, {"name", startText(launcher)}, {"route", route},
                 {"result", result}});
}

// The runtime's launcher helper and its checkAndLoadMain; nothing left
// pending when the runtime has none.
struct LauncherHelper {
    jclass type = nullptr;
    jmethodID checkAndLoadMain = nullptr;
};
std::optional<LauncherHelper> findLauncherHelper(const Launcher& launcher) {
    JNIEnv* env = launcher.jniEnv;
    jclass helper =
        launcher.findBootClassEntry ? launcher.findBootClassEntry(env, "sun/launcher/LauncherHelper") : nullptr;
    if (!helper) {
        recordRoute(launcher, "launcher-helper", "no-helper");
        env->ExceptionClear();
        return std::nullopt;
    }
    jmethodID checkAndLoadMain =
        env->GetStaticMethodID(helper, "checkAndLoadMain", "(ZILjava/lang/String;)Ljava/lang/Class;");
    if (!checkAndLoadMain) {
        recordRoute(launcher, "launcher-helper", "no-checkAndLoadMain");
        env->ExceptionClear();
        return std::nullopt;
    }
    return LauncherHelper{helper, checkAndLoadMain};
}

// checkAndLoadMain(true, mode, what) while the helper's own exit is watched,
// as the helper ends the process when it cannot use what it was given. Null
// with the exception still pending when it gave no class.
jclass callLauncherHelper(Launcher& launcher, const LauncherHelper& helper, jstring what, MessageId id,
                          Marked<std::wstring> message) {
    JNIEnv* env = launcher.jniEnv;
    const VmEndWatch watch(launcher, VmEnd::Exit, "launcher-helper-gave-up", id, std::move(message));
    auto* mainClass = static_cast<jclass>(env->CallStaticObjectMethod(
        helper.type, helper.checkAndLoadMain, JNI_TRUE, static_cast<jint>(launcher.launchMode), what));
    const bool loaded = mainClass && !exceptionPending(env);
    recordRoute(launcher, "launcher-helper", loaded ? "class-loaded" : "no-class");
    return loaded ? mainClass : nullptr;
}

// Class.forName(name, false, ClassLoader.getSystemClassLoader()): the class
// is loaded as the runtime's launcher helper loads it, and not initialised,
// so that its static initialiser runs no earlier than under the helper.
// Missing leaves the loader's exception pending; Unknown, when the runtime
// cannot be asked, leaves nothing pending.
ClassPresence probeClass(JNIEnv* env, jstring dottedName) {
    // The VM wants a check for an exception after every call that may throw
    // one, whatever the call returned.
    const auto got = [env](const void* result) { return result && !exceptionPending(env); };
    jclass classClass = env->FindClass("java/lang/Class");
    jclass loaderClass = got(classClass) ? env->FindClass("java/lang/ClassLoader") : nullptr;
    jmethodID forName = got(loaderClass) ? env->GetStaticMethodID(classClass, "forName",
                                                                  "(Ljava/lang/String;ZLjava/lang/ClassLoader;)Ljava/lang/Class;")
                                         : nullptr;
    jmethodID systemLoader =
        got(forName) ? env->GetStaticMethodID(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;") : nullptr;
    jobject loader = got(systemLoader) ? env->CallStaticObjectMethod(loaderClass, systemLoader) : nullptr;
    if (!got(loader)) {
        env->ExceptionClear();
        return ClassPresence::Unknown;
    }
    const jobject found = env->CallStaticObjectMethod(classClass, forName, dottedName, JNI_FALSE, loader);
    return got(found) ? ClassPresence::Present : ClassPresence::Missing;
}

// The runtime's own launcher helper loads the class as the java command
// does; it takes the name with dots. Null when there is no helper or it gave
// no class (nothing is left pending then); missingReported when the class is
// known to be missing and message 215 has been shown.
jclass loadThroughHelper(Launcher& launcher, bool& missingReported) {
    JNIEnv* env = launcher.jniEnv;
    const auto helper = findLauncherHelper(launcher);
    if (!helper) return nullptr;
    std::wstring dotted = launcher.mainClassName.value;
    std::replace(dotted.begin(), dotted.end(), L'/', L'.');
    jstring name = newJavaString(env, dotted);
    if (!name) {
        recordRoute(launcher, "launcher-helper", "name-not-made");
        env->ExceptionClear();
        return nullptr;
    }

    // The helper ends the process when it cannot use the class: whether the
    // class itself is there is asked first, so that the message can say
    // which of the two is wrong.
    const ClassPresence presence = probeClass(env, name);
    if (presence == ClassPresence::Missing) {
        recordRoute(launcher, "launcher-helper", "class-missing");
        env->ExceptionDescribe();
        showErrorMessage(launcher.messageOwner(), MessageId::MainClassNotFound, launcher.mainClassName);
        missingReported = true;
        return nullptr;
    }
    const bool present = presence == ClassPresence::Present;
    const auto notFound = [](const std::wstring& name) {
        return formatMessage(loadMessage(MessageId::MainClassNotFound), name);
    };
    jclass mainClass = callLauncherHelper(
        launcher, *helper, name, present ? MessageId::MainMethodMissing : MessageId::MainClassNotFound,
        present ? Marked(loadMessage(MessageId::MainMethodMissing)) : launcher.mainClassName.map(notFound));
    if (!mainClass) env->ExceptionClear();
    return mainClass;
}

// A jar or a module is started by the helper alone, as java -jar and java -m
// start them: it reads the jar's manifest or the module's descriptor. Null
// once the user has been told why there is no class.
jclass loadThroughHelperAlone(Launcher& launcher) {
    JNIEnv* env = launcher.jniEnv;
    const Marked<std::wstring>& what = startText(launcher);
    const auto failed = [&](const char* result) -> jclass {
        recordRoute(launcher, "launcher-helper", result);
        if (exceptionPending(env)) env->ExceptionDescribe();
        showErrorMessage(launcher.messageOwner(), MessageId::MainClassLoadFailed, what);
        return nullptr;
    };
    const auto helper = findLauncherHelper(launcher);
    if (!helper) {
        showErrorMessage(launcher.messageOwner(), MessageId::RuntimeTooOld, launcher.startSetting,
                         firstJavaReleaseWith(launcher.launchMode));
        return nullptr;
    }
    jstring text = newJavaString(env, what.value);
    if (!text) return failed("name-not-made");
    const auto cannotLoad = [](const std::wstring& name) {
        return formatMessage(loadMessage(MessageId::MainClassLoadFailed), name);
    };
    jclass mainClass =
        callLauncherHelper(launcher, *helper, text, MessageId::MainClassLoadFailed, what.map(cannotLoad));
    if (!mainClass) return failed("no-class");
    return mainClass;
}

// Class.getName of the class, in slash form: the class that single-instance
// requests look for secondaryMain in. Empty when it cannot be had.
std::wstring slashNameOf(JNIEnv* env, jclass type) {
    std::wstring name;
    jclass classClass = env->FindClass("java/lang/Class");
    jmethodID getName =
        classClass && !exceptionPending(env) ? env->GetMethodID(classClass, "getName", "()Ljava/lang/String;") : nullptr;
    auto* text = getName && !exceptionPending(env) ? static_cast<jstring>(env->CallObjectMethod(type, getName)) : nullptr;
    if (text && !exceptionPending(env)) {
        if (const char* utf = env->GetStringUTFChars(text, nullptr)) {
            name = fromModifiedUtf8(utf);
            env->ReleaseStringUTFChars(text, utf);
        }
    }
    env->ExceptionClear();
    std::replace(name.begin(), name.end(), L'.', L'/');
    return name;
}

// FindClass with the slash-form name, as modified UTF-8 from the VM itself.
jclass loadDirectly(const Launcher& launcher) {
    JNIEnv* env = launcher.jniEnv;
    const Marked<std::wstring>& mainClassName = launcher.mainClassName;
    jstring name = newJavaString(env, mainClassName.value);
    if (!name) {
        recordRoute(launcher, "find-class", "name-not-made");
        showErrorMessage(launcher.messageOwner(), MessageId::MainClassLoadFailed, mainClassName);
        return nullptr;
    }
    const char* utf = env->GetStringUTFChars(name, nullptr);
    if (!utf) {
        recordRoute(launcher, "find-class", "name-not-read");
        env->ExceptionDescribe();
        return nullptr;
    }
    jclass mainClass = env->FindClass(utf);
    env->ReleaseStringUTFChars(name, utf);
    recordRoute(launcher, "find-class", mainClass ? "class-loaded" : "class-missing");
    if (!mainClass) {
        env->ExceptionDescribe();
        showErrorMessage(launcher.messageOwner(), MessageId::MainClassNotFound, mainClassName);
    }
    return mainClass;
}

// Whether the pending exception is a NoSuchMethodError; it stays pending.
bool isNoSuchMethodError(JNIEnv* env, jthrowable exception) {
    env->ExceptionClear();
    jclass noSuchMethod = env->FindClass("java/lang/NoSuchMethodError");
    const bool isIt = !noSuchMethod || env->IsInstanceOf(exception, noSuchMethod);
    env->ExceptionClear();
    env->Throw(exception);
    return isIt;
}

// An exception the application's own code left pending, from main or from
// the class's static initialiser. The console form shows no dialog: the
// exception stays pending for the VM to print, as the java command leaves it.
void onApplicationException(Launcher& launcher, jthrowable exception) {
    launcher.closeSplashWindow();
    launcher.applicationException = true;
    if (launcher.form == LauncherForm::Console) {
        launcher.record.note("exception", {{"left-by", "the-application"}, {"printed-by", "the-vm"}});
        return;
    }
    launcher.record.note("exception", {{"left-by", "the-application"}, {"failure-check", launcher.failureCheck}});
    if (launcher.failureCheck.value && launcher.showExceptionDialog(exception)) (void)launcher.callSystemExit();
}

// GetStaticMethodID of main, which also initialises a class the helper
// loaded. A class without main gets message 216; an exception from its
// static initialiser is the application's own and goes where one from main
// goes. Null either way.
jmethodID findMain(Launcher& launcher, jclass mainClass) {
    JNIEnv* env = launcher.jniEnv;
    jmethodID main = env->GetStaticMethodID(mainClass, "main", "([Ljava/lang/String;)V");
    launcher.record.note("main method", {{"found", main != nullptr}});
    if (main) return main;
    jthrowable exception = env->ExceptionOccurred();
    if (exception && !isNoSuchMethodError(env, exception)) {
        onApplicationException(launcher, exception);
        if (env->ExceptionOccurred()) env->ExceptionDescribe();
        return nullptr;
    }
    // A conforming VM leaves NoSuchMethodError pending: it is printed for the
    // error stream, and the user is told.
    if (exception) env->ExceptionDescribe();
    showErrorMessage(launcher.messageOwner(), MessageId::MainMethodMissing);
    return nullptr;
}

// Finds the class and its main, calls it and deals with what it leaves
// pending. False when main could not be called.
bool callMain(Launcher& launcher) {
    JNIEnv* env = launcher.jniEnv;
    jclass mainClass = nullptr;
    if (launcher.launchMode != LaunchMode::MainClass) {
        mainClass = loadThroughHelperAlone(launcher);
        if (!mainClass) return false;
        launcher.mainClassName = madeOf(slashNameOf(env, mainClass), startText(launcher));
    } else {
        if (launcher.findBootClassEntry) {
            bool missingReported = false;
            mainClass = loadThroughHelper(launcher, missingReported);
            if (missingReported) return false;
        }
        if (!mainClass) mainClass = loadDirectly(launcher);
        if (!mainClass) return false;
    }
    const jmethodID main = findMain(launcher, mainClass);
    if (!main) return false;

    jobjectArray javaArguments = newStringArray(env, launcher.arguments);
    if (!javaArguments) {
        env->ExceptionDescribe();
        return false;
    }

    // Releases the single-instance requests that wait for the application.
    if (launcher.mainStartedEvent) launcher.mainStartedEvent.set();
    launcher.record.note("main", {{"called", true}, {"arguments", launcher.arguments.size()}});
    env->CallStaticVoidMethod(mainClass, main, javaArguments);

    jthrowable exception = env->ExceptionOccurred();
    launcher.record.note("main", {{"returned", true}, {"exception", exception != nullptr}});
    if (exception) onApplicationException(launcher, exception);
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
    // IBM runtimes: the VM thread stays until the VM ends the process. Any
    // other VM waits in the teardown for the application's last thread.
    if (ibmRuntime.value) {
        record.note("vm thread", {{"waits-for", "the-end-of-the-process"},
                                  RecordFact("reason", "ibm-runtime").withheldIf(ibmRuntime.embedded)});
        platform::sleepForever();
    }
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
