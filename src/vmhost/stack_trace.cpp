#include "core/launcher.h"

#include "vmhost/java_strings.h"
#include "vmhost/java_text.h"

namespace {

// A print stream into a byte buffer, and how to read the buffer back. The
// text goes through UTF-8 so that no character of the trace is lost to the
// runtime's default encoding (the ANSI code page before Java 18); a runtime
// without the encoding constructor gets the default one.
struct TraceBuffer {
    jobject bytes = nullptr;
    jobject printer = nullptr;
    bool utf8 = false;
};

TraceBuffer openTraceBuffer(JNIEnv* env, jstring utf8Name) {
    TraceBuffer buffer;
    jclass bytesClass = env->FindClass("java/io/ByteArrayOutputStream");
    if (!bytesClass) return buffer;
    jmethodID bytesInit = env->GetMethodID(bytesClass, "<init>", "()V");
    if (!bytesInit) return buffer;
    buffer.bytes = env->NewObject(bytesClass, bytesInit);
    if (!buffer.bytes) return buffer;

    jclass printClass = env->FindClass("java/io/PrintStream");
    if (!printClass) return buffer;
    if (utf8Name) {
        if (jmethodID init = env->GetMethodID(printClass, "<init>", "(Ljava/io/OutputStream;ZLjava/lang/String;)V")) {
            buffer.printer = env->NewObject(printClass, init, buffer.bytes, JNI_FALSE, utf8Name);
            buffer.utf8 = buffer.printer != nullptr;
        }
        if (!buffer.printer) env->ExceptionClear();
    }
    if (!buffer.printer) {
        jmethodID init = env->GetMethodID(printClass, "<init>", "(Ljava/io/OutputStream;)V");
        if (init) buffer.printer = env->NewObject(printClass, init, buffer.bytes);
    }
    return buffer;
}

jstring bufferText(JNIEnv* env, const TraceBuffer& buffer, jstring utf8Name) {
    jclass bytesClass = env->GetObjectClass(buffer.bytes);
    if (!bytesClass) return nullptr;
    jmethodID toString = buffer.utf8 ? env->GetMethodID(bytesClass, "toString", "(Ljava/lang/String;)Ljava/lang/String;")
                                     : env->GetMethodID(bytesClass, "toString", "()Ljava/lang/String;");
    if (!toString) return nullptr;
    jobject text = buffer.utf8 ? env->CallObjectMethod(buffer.bytes, toString, utf8Name)
                               : env->CallObjectMethod(buffer.bytes, toString);
    if (env->ExceptionOccurred()) env->ExceptionDescribe();
    return static_cast<jstring>(text);
}

} // namespace

std::wstring Launcher::exceptionStackTrace(jthrowable exception) {
    JNIEnv* env = jniEnv;
    // The reference stays valid once the pending state is gone.
    env->ExceptionClear();

    jstring utf8Name = newJavaString(env, L"UTF-8");
    if (!utf8Name) env->ExceptionClear();
    const TraceBuffer buffer = openTraceBuffer(env, utf8Name);
    if (!buffer.printer) return {};

    jclass exceptionClass = env->GetObjectClass(exception);
    if (!exceptionClass) return {};
    jmethodID printStackTrace = env->GetMethodID(exceptionClass, "printStackTrace", "(Ljava/io/PrintStream;)V");
    if (!printStackTrace) return {};
    env->CallVoidMethod(exception, printStackTrace, buffer.printer);
    if (env->ExceptionOccurred()) env->ExceptionDescribe();

    jstring text = bufferText(env, buffer, utf8Name);
    if (!text) return {};
    const char* utf = env->GetStringUTFChars(text, nullptr);
    if (!utf) return {};
    std::wstring trace = fromModifiedUtf8(utf);
    env->ReleaseStringUTFChars(text, utf);
    return trace;
}
