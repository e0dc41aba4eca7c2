#pragma once
// The record the test JVM library keeps of what it received, in
// "testjvm-record.txt" in its own folder. Each event is one line of UTF-8,
// appended with one WriteFile as it happens, so that a process that ends
// through System.exit (or is killed) still leaves every line written so far:
//
//   <sequence> \t <milliseconds since the library was loaded> \t
//   <thread id> \t <event> [\t <field>]...
//
// Fields use the escapes of record_text.h; a field that is exactly \N
// stands for a null reference (an escaped text never reads so). Classes are
// named in dotted form, streams as "stdout", "stderr", "buffer" (a
// ByteArrayOutputStream), the file name as the launcher gave it, or null.
// The events and their fields:
//
//   load <library path> <process id>       the library was loaded (DllMain)
//   import <library name> <full path>      one per library it imports: where
//                                          the loader found it
//   detach-process <normal|exit>           FreeLibrary, or the end of the process
//   script-error <text>                    a script line not understood
//   JNI_GetDefaultJavaVMInitArgs <version hex> <result> [<javaStackSize reported>]
//   JNI_CreateJavaVM <version hex> <nOptions> <ignoreUnrecognized 0|1>
//   process-age <milliseconds>             since the process was created
//   private-bytes <bytes>                  the process's private bytes then
//   modules <full path>...                 the modules loaded then
//   environment <name> <value|\N>         QZ_JVM_PATH, QZ_JVM_HOME and
//                                          QZ_LAUNCHER_LOG as the process's
//                                          environment holds them then
//   option <index> <optionString> <extraInfo null|set>
//   stack <bytes>                          the calling thread's reserved stack:
//                                          GetCurrentThreadStackLimits' high
//                                          minus low limit, the whole
//                                          reservation, which is at least the
//                                          size given to CreateThread
//   JNI_CreateJavaVM-returned <result>
//   hold <create|main|secondary> <event name>  waiting for the test's event
//   hold-released <create|main|secondary> <set|timeout>
//   JVM_FindClassFromBootLoader <name> <found|missing>
//   FindClass <name> <found|missing>
//   GetMethodID, GetStaticMethodID <class> <name> <signature> <found|missing|initialisation failed>
//   initialise <class> <ok|exception>      the class's static initialiser ran
//   Class.forName <name> <initialize true|false> <found|missing>
//   IsInstanceOf <class of the object|\N> <class> <true|false>
//   Throw <class>                          the exception is pending again
//   GetObjectClass <class of the object>
//   NewObject, NewObjectV <class> <constructor signature> <created|exception>
//   CallStaticVoidMethod, CallStaticIntMethod, CallStaticObjectMethod,
//   CallVoidMethod, CallObjectMethod, each also with a V (va_list) form
//                                          <declaring class> <name> <signature>
//   NewCharArray <length>
//   SetCharArrayRegion <start> <length> <the UTF-16 units|out of bounds>
//   NewObjectArray <length> <element class>
//   SetObjectArrayElement <index> <the string's text|\N>
//   DeleteLocalRef <class of the object>
//   GetStringUTFChars, ReleaseStringUTFChars <text>
//   ExceptionOccurred, ExceptionClear <class of the pending exception|\N>
//   ExceptionDescribe <class|\N> <System.err's stream>
//   FileOutputStream <name> <append true|false> <opened|error <code>>
//   PrintStream <stream>                   a print stream was made on it
//   printStackTrace <class> <stream>
//   System.setOut, System.setErr <stream>
//   print <stream> <text>                  text written to a stream
//   checkAndLoadMain <printToStderr> <mode> <what> <found|found without main|missing|javafx|
//                    not opened|no Main-Class|no module|no main class attribute|unknown mode>
//   jar <path> <opened|error <code>>       the helper's jar mode opened the jar
//   path-entry <option> <entry> <found|missing>  one entry of -Djava.class.path=,
//                                          --module-path= or -Djava.library.path=
//                                          as the VM reads it back from the ANSI
//                                          code page, and whether that name exists
//   boot-layer-failed <module>             -Djdk.module.main= named a module
//                                          the VM does not have; then
//   abort-hook, abort-hook-returned        the abort hook called, and back
//   main <count|\N> <argument|\N>...       main was called with this array
//   secondaryMain <void|int> <count|\N> <argument|\N>...
//   secondaryMain-returned <void|int> <the int returned, 0 for void>
//   app-thread-start <milliseconds to live>, app-thread-end
//   System.exit <code>, exit-hook <code>, exit-hook-returned
//   DestroyJavaVM <application threads still running|no VM>, DestroyJavaVM-returned
//                                          (it waits, as a JVM, for those
//                                          threads and for every other
//                                          thread still attached)
//   modules-at-destroy <full path>...      the modules loaded when the VM is
//                                          destroyed: all the launcher loaded
//   AttachCurrentThread <thread name> <with|no arguments> <result>
//   DetachCurrentThread <thread name|not attached> <result> [<local references>]
//                                          the thread's local references
//                                          still live when it detached
//                                          (a JVM frees them then)
//   uncaught-exception <class>             a thread detached with it pending
//   warning <text> <operation> <class>     as -Xcheck:jni would warn: a call
//                                          made with an exception pending
//   unexpected <operation> <reason>        a slot nobody expected, a bad
//                                          reference, method ID or argument, a
//                                          JNIEnv used on the wrong thread or
//                                          after detaching, a call that does
//                                          not match its method
//
// The test runtime's native splash library (splashscreen.cpp) records into
// the same file:
//   splash-load <library path>, splash-detach <normal|exit>
//   SplashInit [<version of its dependency>]
//   SplashLoadFile <bytes in hex|\N> <text in the ANSI code page|\N>
//   SplashSetFileJarName <file name bytes> <file name text> <jar name bytes>
//   SplashClose

#include <optional>
#include <string>
#include <vector>

namespace testjvm {

// A field of an event; nullopt is written as \N, a null reference.
using Field = std::optional<std::wstring>;

// Opens the record in the folder (appending); events before that are lost.
void openRecord(const std::wstring& folder);
// Closes it, so that the folder can go once the library is unloaded.
void closeRecord();
void record(const char* event, const std::vector<Field>& fields = {});

// 8-bit text from the launcher (VM options, the native splash's file
// names) in the process's ANSI code page.
[[nodiscard]] std::wstring fromAnsi(const char* text);

} // namespace testjvm
