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
// stands for a null reference (an escaped text never reads so). The events:
//
//   load <library path> <process id>           the library was loaded
//   detach-process <normal|exit>               DLL_PROCESS_DETACH (FreeLibrary
//                                              or the end of the process)
//   script-error <text>                        a script line not understood
//   JNI_GetDefaultJavaVMInitArgs <version hex> <result> <javaStackSize>
//   JNI_CreateJavaVM <version hex> <nOptions> <ignoreUnrecognized 0|1>
//   option <index> <optionString> <extraInfo: null|set>
//   stack <reserved bytes of the calling thread's stack>
//   JNI_CreateJavaVM-returned <result>
//   JVM_FindClassFromBootLoader <name> <found|missing>
//   <JNI operation> <inputs...> <outcome>      FindClass, GetMethodID,
//                                              GetStaticMethodID, NewObject,
//                                              GetObjectClass, ... (see the
//                                              function table)
//   FileOutputStream <name> <append true|false> <opened|error <code>>
//   System.setOut / System.setErr <stream>     stream: stdout, stderr, the
//                                              file name, buffer, or null
//   print <stream> <text>                      text written to a stream
//   checkAndLoadMain <printToStderr> <mode> <name> <found|missing>
//   main <count> <argument>...                 main was called with these
//   secondaryMain <void|int> <count> <argument>...
//   app-thread-start <milliseconds> / app-thread-end
//   System.exit <code>, exit-hook <code>, exit-hook-returned
//   DestroyJavaVM <running application threads> / DestroyJavaVM-returned
//   AttachCurrentThread <result>, DetachCurrentThread <result>
//   warning <text> <operation>                 as -Xcheck:jni would warn (a
//                                              call with an exception pending)
//   unexpected <operation> <reason>            a slot nobody expected, a bad
//                                              reference, a JNIEnv used on the
//                                              wrong thread, a call that does
//                                              not match its method

#include <optional>
#include <string>
#include <vector>

namespace testjvm {

// A field of an event; nullopt is written as \N, a null reference.
using Field = std::optional<std::wstring>;

// Opens the record in the folder (appending); events before that are lost.
void openRecord(const std::wstring& folder);
void record(const char* event, const std::vector<Field>& fields = {});

} // namespace testjvm
