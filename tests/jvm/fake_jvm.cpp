// A stand-in JVM library for what a real runtime does not do on request: it
// records the argument records it receives and answers with the code that
// the environment asks for. Built in two forms: with both required exports,
// and (FAKE_JVM_WITHOUT_DEFAULTS) with JNI_CreateJavaVM alone.
//
//   FAKE_JVM_RESULT  result of JNI_CreateJavaVM (default -1)
//   FAKE_JVM_STACK   javaStackSize reported by JNI_GetDefaultJavaVMInitArgs
//   FAKE_JVM_RECORD  file that receives what the calls saw, one fact a line

#include <jni.h>

#include <pthread.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void record(const char* format, ...) __attribute__((format(printf, 1, 2)));
void record(const char* format, ...) {
    const char* path = std::getenv("FAKE_JVM_RECORD");
    if (!path) return;
    FILE* file = std::fopen(path, "a");
    if (!file) return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(file, format, arguments);
    va_end(arguments);
    std::fputc('\n', file);
    std::fclose(file);
}

long environmentNumber(const char* name, long fallback) {
    const char* value = std::getenv(name);
    return value ? std::strtol(value, nullptr, 0) : fallback;
}

} // namespace

extern "C" JNIEXPORT jint JNICALL JNI_CreateJavaVM(JavaVM** vm, void** env, void* arguments) {
    const auto* init = static_cast<const JavaVMInitArgs*>(arguments);
    record("version=0x%08x", static_cast<unsigned>(init->version));
    record("ignoreUnrecognized=%d", init->ignoreUnrecognized);
    for (jint i = 0; i < init->nOptions; ++i)
        record("option=%s extraInfo=%s", init->options[i].optionString, init->options[i].extraInfo ? "set" : "null");
    pthread_attr_t attributes;
    std::size_t stackSize = 0;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        pthread_attr_getstacksize(&attributes, &stackSize);
        pthread_attr_destroy(&attributes);
    }
    record("threadStackSize=%zu", stackSize);
    *vm = nullptr;
    *env = nullptr;
    return static_cast<jint>(environmentNumber("FAKE_JVM_RESULT", JNI_ERR));
}

#ifndef FAKE_JVM_WITHOUT_DEFAULTS
struct JniOneOneArguments {
    jint version;
    char** properties;
    jint checkSource;
    jint nativeStackSize;
    jint javaStackSize;
};

extern "C" JNIEXPORT jint JNICALL JNI_GetDefaultJavaVMInitArgs(void* arguments) {
    auto* init = static_cast<JniOneOneArguments*>(arguments);
    record("defaultsVersion=0x%08x", static_cast<unsigned>(init->version));
    init->javaStackSize = static_cast<jint>(environmentNumber("FAKE_JVM_STACK", 0));
    return JNI_OK;
}
#endif
