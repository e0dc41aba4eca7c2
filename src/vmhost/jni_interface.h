#pragma once
// The JNI invocation interface comes from the installed JDK's jni.h. The one
// record the launcher needs that jni.h no longer carries is the JNI 1.1
// argument record, through which JNI_GetDefaultJavaVMInitArgs reports the
// default Java thread stack size.

#include <jni.h>

#include <cstdarg>
#include <cstdio>

// The JDK 1.1 layout; the runtime reads version and writes javaStackSize.
struct JDK1_1InitArgs {
    jint version;
    char** properties;
    jint checkSource;
    jint nativeStackSize;
    jint javaStackSize;
    jint minHeapSize;
    jint maxHeapSize;
    jint verifyMode;
    char* classpath;
    jint(JNICALL* vfprintf)(FILE* stream, const char* format, va_list arguments);
    void(JNICALL* exit)(jint code);
    void(JNICALL* abort)();
    jint enableClassGC;
    jint enableVerboseGC;
    jint disableAsyncGC;
    jint verbose;
    jboolean debugging;
    jint debugPort;
};
