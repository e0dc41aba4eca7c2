#include "vmhost/java_strings.h"

#include "vmhost/java_text.h"

#include <limits>

static_assert(sizeof(jchar) == sizeof(char16_t), "a jchar is one UTF-16 code unit");

jstring newJavaString(JNIEnv* env, const std::wstring& text) {
    jclass stringClass = env->FindClass("java/lang/String");
    if (!stringClass) return nullptr;
    jmethodID fromChars = env->GetMethodID(stringClass, "<init>", "([C)V");
    if (!fromChars) return nullptr;

    const std::u16string units = toUtf16(text);
    if (units.size() > static_cast<std::size_t>(std::numeric_limits<jsize>::max())) return nullptr;
    const auto length = static_cast<jsize>(units.size());
    jcharArray chars = env->NewCharArray(length);
    if (!chars) return nullptr;
    env->SetCharArrayRegion(chars, 0, length, reinterpret_cast<const jchar*>(units.data()));

    jstring result = nullptr;
    if (!env->ExceptionOccurred()) result = static_cast<jstring>(env->NewObject(stringClass, fromChars, chars));
    env->DeleteLocalRef(chars);
    return result;
}

jobjectArray newStringArray(JNIEnv* env, const ArgumentList& arguments) {
    jclass stringClass = env->FindClass("java/lang/String");
    if (!stringClass) return nullptr;
    if (arguments.size() > static_cast<std::size_t>(std::numeric_limits<jsize>::max())) return nullptr;
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(arguments.size()), stringClass, nullptr);
    if (!array) return nullptr;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        jstring element = newJavaString(env, arguments[index]);
        if (!element) return nullptr;
        env->SetObjectArrayElement(array, static_cast<jsize>(index), element);
        env->DeleteLocalRef(element);
    }
    return array;
}
