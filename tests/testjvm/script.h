#pragma once
// The script of the test JVM library: what the test wants the "JVM" to do.
//
// The library reads it from "testjvm-script.ini" in its own folder (for a
// runtime folder <home>\bin\server\jvm.dll that is <home>\bin\server\) the
// first time one of its exports is called. The file is UTF-8, one
// "key=value" a line, "#" starts a comment line; values use the escapes of
// record_text.h (\n \t \\ \uXXXX). Unknown keys and bad values are recorded
// as "script-error" events. A missing file means the defaults below.
//
//   create.result=0        what JNI_CreateJavaVM returns; non-zero: no VM
//   default.stack=1048576  javaStackSize that JNI_GetDefaultJavaVMInitArgs
//                          reports for a JDK 1.1 record (HotSpot on x64
//                          reports its 1 MB ThreadStackSize)
//   detach.result=0        what DetachCurrentThread returns
//   unexpected=exit        a call of a JNI slot nobody expected, or a bad
//                          reference or JNIEnv: "exit" ends the process with
//                          unexpectedCallExitCode, "fail" returns a failure
//                          value with an InternalError pending
//   main.class=            the application class the VM knows, slash form
//                          (empty: none); every other name is not found
//   main.method=yes        "no": that class has no static main
//   main.init=return       "throw": its static initialiser throws, so the
//                          first initialisation of the class leaves an
//                          ExceptionInInitializerError pending and every
//                          later one a NoClassDefFoundError. A class is
//                          initialised, as by HotSpot, by FindClass, by
//                          GetStaticMethodID and GetMethodID on it and by
//                          Class.forName with initialize true; not by the
//                          helper nor by Class.forName with false
//   main.kind=plain        "javafx": the class extends
//                          javafx.application.Application, and the helper
//                          answers with its own launcher class
//                          sun.launcher.LauncherHelper$FXHelper, whose
//                          static main runs the script's main (whether or
//                          not the class has a main of its own)
//   helper=present         sun/launcher/LauncherHelper: "present" (a class
//                          that cannot be loaded gives null with an
//                          exception pending, one without main is handed
//                          back), "missing" (no such class), "exit" (as the
//                          JDK's: a class or main that cannot be used gives
//                          an error line on System.err and System.exit(1)).
//                          Its checkAndLoadMain knows the JDK's modes 1 (a
//                          class name), 2 (a jar's path, which it opens) and
//                          3 ("module[/class]")
//   main.module=           the module that holds the application class, as
//                          the module path or the runtime image would give
//                          it (empty: the class is on the class path). A
//                          -Djdk.module.main= naming another module makes
//                          the VM abort while it is created, as HotSpot does
//                          when the boot layer cannot be resolved: it prints
//                          the FindException, calls the abort hook and ends
//                          the process with 1
//   module.main-class=yes  "no": the module's descriptor names no main
//                          class, so "module" alone cannot start it
//   jar.main-class=yes     "no": a jar the helper opens in its jar mode has
//                          no Main-Class in its manifest; "yes": its
//                          Main-Class is the application class
//   main.out= / main.err=  a line main prints on System.out / System.err
//   main.echo=no           "yes": main first reads its standard input to
//                          the end and prints what it read on System.out,
//                          unchanged
//   main.thread=           main starts a non-daemon thread that lives this
//                          many milliseconds (empty: no thread)
//   main.end=return        "return", "throw" (leaves a RuntimeException
//                          pending whose printStackTrace prints main.trace,
//                          line by line with CR LF) or "exit" (System.exit)
//   main.exit=0            the code main hands to System.exit
//   main.trace=            the stack trace text of main's exception, lines
//                          separated by \n; empty: printStackTrace prints
//                          nothing
//   secondary=none         the application class's static secondaryMain:
//                          "none", "void" (([Ljava/lang/String;)V), "int"
//                          (([Ljava/lang/String;)I) or "both"
//   secondary.result=0     what the int form returns
//   secondary.echo=no      "yes": the int form returns its first argument
//                          read as a decimal number instead (0 when there
//                          is none or it is no number)
//   secondary.out=         a line secondaryMain (either form) prints on
//                          System.out
//   console.control=none   "pass": JNI_CreateJavaVM installs a console
//                          control handler, as a JVM does for Ctrl+C and
//                          Ctrl+Break, that records the event and passes
//                          it on to the handlers before it
//   create.hold=           the name of an event (manual reset) that
//   main.hold=             JNI_CreateJavaVM, main before it ends, or
//   secondary.hold=        secondaryMain (either form) before it returns,
//                          waits for (at most a minute) once it has
//                          recorded what it received, so that a test can
//                          look at the launcher at that point; empty: no wait

#include <cstdint>
#include <string>
#include <vector>

namespace testjvm {

// The process exit code after an unexpected call in "exit" mode.
constexpr std::uint32_t unexpectedCallExitCode = 0x7E57BAD0;

enum class HelperMode { Present, Missing, ExitOnFailure };
enum class MainEnd { Return, Throw, Exit };
enum class MainKind { Plain, JavaFx };
enum class SecondaryForm { None, Void, Int, Both };
enum class UnexpectedCallMode { ExitProcess, Fail };

struct Script {
    std::int32_t createResult = 0;
    std::int32_t defaultStackSize = 1048576;
    std::int32_t detachResult = 0;
    UnexpectedCallMode unexpected = UnexpectedCallMode::ExitProcess;
    std::wstring mainClass;
    bool hasMain = true;
    bool initialiserThrows = false;
    MainKind kind = MainKind::Plain;
    HelperMode helper = HelperMode::Present;
    std::wstring mainModule;
    bool moduleNamesMainClass = true;
    bool jarNamesMainClass = true;
    std::wstring printToOut;
    std::wstring printToErr;
    bool echoInput = false;
    std::int32_t threadMilliseconds = -1;  // < 0: no thread
    MainEnd end = MainEnd::Return;
    std::int32_t exitCode = 0;
    std::wstring stackTrace;
    SecondaryForm secondary = SecondaryForm::None;
    std::int32_t secondaryResult = 0;
    std::wstring createHold;
    std::wstring mainHold;
    bool secondaryEcho = false;
    std::wstring secondaryHold;
    std::wstring secondaryPrint;
    bool passesConsoleControl = false;

    // Lines that could not be understood, one text each.
    std::vector<std::wstring> errors;
};

[[nodiscard]] Script parseScript(const std::string& utf8);
[[nodiscard]] std::string formatScript(const Script& script);

} // namespace testjvm
