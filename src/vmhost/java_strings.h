#pragma once
// Java strings and string arrays from the launcher's wide text, through the
// JNIEnv of the calling thread (the VM thread, or a thread attached later).

#include "core/arguments.h"

#include <jni.h>

#include <string>

// Every local reference these make on the way is deleted again, so that a
// thread attached for one call leaves none behind.

// A java.lang.String of exactly the text's UTF-16 code units (no 8-bit
// encoding on the way); null when the VM cannot make it.
[[nodiscard]] jstring newJavaString(JNIEnv* env, const std::wstring& text);

// A String[] of the arguments in order; null when any part fails.
[[nodiscard]] jobjectArray newStringArray(JNIEnv* env, const ArgumentList& arguments);

// ExceptionOccurred, without keeping the local reference it returns.
[[nodiscard]] bool exceptionPending(JNIEnv* env);
