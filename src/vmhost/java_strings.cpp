/*
 * Builds Java strings and string arrays through JNI. newStringArray makes its elements with
 * newJavaString, which copies UTF-16 units into a char[] and passes that to the String
 * constructor. Both return null on failure and do not clear an exception the VM has raised, so the
 * caller has to deal with it.
 */
#include "vmhost/java_strings.h"

#include "vmhost/java_text.h"

#include <limits>

static_assert(sizeof(jchar) == sizeof(char16_t), "a jchar is one UTF-16 code unit");

jstring newJavaString(JNIEnv* env, const std::wstring& text) {
    jclass stringClass = env->FindClass("java/lang/String");
    if (!stringClass) return nullptr;
    jstring result = nullptr;
    if (jmethodID fromChars = env->GetMethodID(stringClass, "<init>", "([C)V")) {
        const std::u16string units = toUtf16(text);
        // A jsize is a signed 32-bit number, so a longer text would turn into a wrong length in
        // the cast.
        if (units.size() <= static_cast<std::size_t>(std::numeric_limits<jsize>::max())) {
            const auto length = static_cast<jsize>(units.size());
            if (jcharArray chars = env->NewCharArray(length)) {
                env->SetCharArrayRegion(chars, 0, length, reinterpret_cast<const jchar*>(units.data()));
                // NewObject must not be called while an exception is pending.
                if (!exceptionPending(env))
                    result = static_cast<jstring>(env->NewObject(stringClass, fromChars, chars));
                env->DeleteLocalRef(chars);
            }
        }
    }
    env->DeleteLocalRef(stringClass);
    return result;
}

jobjectArray newStringArray(JNIEnv* env, const ArgumentList& arguments) {
    if (arguments.size() > static_cast<std::size_t>(std::numeric_limits<jsize>::max())) return nullptr;
    jclass stringClass = env->FindClass("java/lang/String");
    if (!stringClass) return nullptr;
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(arguments.size()), stringClass, nullptr);
    env->DeleteLocalRef(stringClass);
    if (!array) return nullptr;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        jstring element = newJavaString(env, arguments[index]);
        if (!element) {
            // One failed element gives up the whole array, so a caller does not get one with null
            // gaps.
            env->DeleteLocalRef(array);
            return nullptr;
        }
        env->SetObjectArrayElement(array, static_cast<jsize>(index), element);
        // Deleted in each round, or the local references would grow with the number of arguments.
        env->DeleteLocalRef(element);
    }
    return array;
}

bool exceptionPending(JNIEnv* env) {
    jthrowable exception = env->ExceptionOccurred();
    if (!exception) return false;
    // This drops only the reference; the exception itself stays pending.
    env->DeleteLocalRef(exception);
    return true;
}
