// The machine-dependent part of jni.h for the Windows builds, in place of the
// installed (Linux) JDK's: the JDK's jni.h includes "jni_md.h" through the
// include path, and the Windows builds put this folder there.
//
// On 32-bit x86 every JNI function and every hook handed to the VM uses the
// __stdcall convention (the callee removes its arguments); the Linux header
// leaves JNICALL empty, which on 32-bit x86 means __cdecl and unbalances the
// stack after the first call into a real runtime. On x64 there is a single
// calling convention and JNICALL is empty.
#ifndef _JAVASOFT_JNI_MD_H_
#define _JAVASOFT_JNI_MD_H_

#ifndef JNIEXPORT
#define JNIEXPORT __declspec(dllexport)
#endif
// A library that defines the invocation functions itself and lists its
// exports in a module-definition file may define JNIIMPORT as empty.
#ifndef JNIIMPORT
#define JNIIMPORT __declspec(dllimport)
#endif

#if defined(_M_IX86) || defined(__i386__)
#define JNICALL __stdcall
#else
#define JNICALL
#endif

typedef int jint;            // 32 bits
typedef long long jlong;     // 64 bits; long is 32 bits on Windows
typedef signed char jbyte;   // 8 bits, signed

#endif
