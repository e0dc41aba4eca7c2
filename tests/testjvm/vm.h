#pragma once
// The small object model of the test JVM: classes with their methods,
// objects (strings, arrays, streams, throwables, class mirrors), local
// references, per-thread JNIEnvs and the one VM. Only what the launcher's
// JNI calls need, but each piece behaves as a JVM's does: lookups that fail
// leave the exception a JVM would leave, streams write real files, and
// misuse that would crash a real JVM is reported loudly.

#include "script.h"

#include <jni.h>
#include <windows.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace testjvm {

struct ClassInfo;

enum class Behaviour {
    ObjectToString,
    StringFromChars,
    StringToString,
    FileOutputStreamOpen,
    ByteArrayOutputStreamInit,
    ByteArrayOutputStreamToString,
    PrintStreamInit,
    ThrowableToString,
    ThrowablePrintStackTrace,
    ThrowablePrintStackTraceToErr,
    SystemSetOut,
    SystemSetErr,
    SystemExit,
    ClassForName,
    ClassGetName,
    SystemClassLoader,
    CheckAndLoadMain,
    Main,
    SecondaryMainVoid,
    SecondaryMainInt,
};

struct MethodInfo {
    const ClassInfo* owner = nullptr;
    std::string name;
    std::string signature;
    bool isStatic = false;
    Behaviour behaviour = Behaviour::ObjectToString;

    // The descriptors of the parameters and the return type's first letter.
    [[nodiscard]] std::vector<std::string> parameterTypes() const;
    [[nodiscard]] char returnKind() const;  // 'V', 'I', 'Z', 'L' (for L and [) ...
};

struct Object;

enum class Initialisation { NotYet, Done, Failed };

struct ClassInfo {
    std::string name;  // slash form, "[C" for arrays
    const ClassInfo* super = nullptr;
    bool bootClass = true;  // found by JVM_FindClassFromBootLoader
    // Only the application class has a static initialiser of its own; the
    // library's classes count as initialised from the start.
    bool hasInitialiser = false;
    mutable Initialisation initialisation = Initialisation::NotYet;
    std::vector<std::unique_ptr<MethodInfo>> methods;
    Object* mirror = nullptr;  // its java.lang.Class object

    [[nodiscard]] bool isSubclassOf(const ClassInfo* other) const;
    // Searches this class and its superclasses; constructors only here.
    [[nodiscard]] const MethodInfo* findMethod(const std::string& name, const std::string& signature,
                                               bool isStatic) const;
    [[nodiscard]] std::wstring dottedName() const;
};

// One flat record for every kind of object; each kind uses its own fields.
struct Object {
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();  // closes a file the object opened

    const ClassInfo* type = nullptr;
    std::wstring text;                  // String; a throwable's message
    std::vector<wchar_t> chars;         // char[]
    std::vector<Object*> elements;      // Object[]
    const ClassInfo* elementType = nullptr;
    const ClassInfo* represented = nullptr;  // java.lang.Class
    HANDLE file = INVALID_HANDLE_VALUE;      // FileOutputStream
    bool ownsFile = false;                   // false for the standard streams
    std::wstring streamName;                 // FileOutputStream: file name, "stdout" or "stderr"
    std::string bytes;                       // ByteArrayOutputStream
    Object* target = nullptr;                // PrintStream: its OutputStream
    std::optional<std::wstring> trace;       // Throwable: printStackTrace text when scripted
};

// A local reference: what a jobject points at.
struct Ref {
    Object* object = nullptr;
    bool deleted = false;
    DWORD thread = 0;  // the thread it was handed to
};

struct Vm;

struct Env : JNIEnv_ {
    DWORD threadId = 0;
    std::wstring threadName;
    Object* pending = nullptr;
    bool detached = false;
};

struct Vm : JavaVM_ {
    std::recursive_mutex lock;
    std::vector<std::unique_ptr<ClassInfo>> classes;
    std::vector<std::unique_ptr<Object>> objects;
    std::vector<std::unique_ptr<Ref>> refs;
    std::vector<std::unique_ptr<Env>> envs;
    std::vector<std::unique_ptr<char[]>> utfBuffers;  // handed out by GetStringUTFChars
    std::vector<HANDLE> applicationThreads;
    Object* systemOut = nullptr;
    Object* systemErr = nullptr;
    void(JNICALL* exitHook)(jint) = nullptr;
    bool created = false;
    bool destroyed = false;
    int attachedThreads = 0;  // names Thread-1, Thread-2, ...
};

// The one VM of the process (created by JNI_CreateJavaVM) and the script,
// which is read on first use.
Vm& vm();
const Script& script();

// ---- references and lookups; null and false on misuse, after reporting it ----
jobject newRef(Object* object);
// The object a reference stands for; nullopt (after reporting) when the
// reference is not a live one of this VM. A null reference gives null.
std::optional<Object*> resolve(Env* env, jobject ref, const char* operation);
const ClassInfo* findClass(const std::string& slashName);
// Runs the class's static initialiser the first time, as a JVM does before a
// class is used; false with the exception pending when it failed, then or
// before.
bool initialiseClass(Env* env, const ClassInfo* type);
Object* newObject(const ClassInfo* type);
bool isKnownMethod(jmethodID method);
Env* envOfCurrentThread();
Env* newEnv(const std::wstring& threadName);
// The Env behind a JNIEnv pointer when it is one of this VM's, else null.
Env* knownEnv(JNIEnv* jni);
// The start of every operation that takes a JNIEnv: the Env when it is one
// of this VM's, not detached and used on its own thread (null after
// reporting otherwise); warns when an exception is pending unless the
// operation is one that may be called so.
Env* enterOperation(JNIEnv* jni, const char* operation, bool allowedWithPending = false);
// Prints the exception as the uncaught-exception handler does, on System.err.
void describeException(Env* env, Object* exception);

// Leaves a new exception of the class pending on the thread.
void throwNew(Env* env, const char* className, const std::wstring& message);
// Reports misuse: records "unexpected" and, as scripted, ends the process or
// leaves an InternalError pending.
void unexpectedCall(Env* env, const char* operation, const std::wstring& reason);

// ---- streams ----
std::wstring streamName(const Object* stream);  // PrintStream or OutputStream
void printText(Object* printStream, const std::wstring& text);
void printLines(Object* printStream, const std::wstring& lines);  // each line + CR LF
std::wstring throwableTrace(const Object* throwable);

// ---- the Java side of calls ----
struct Value {
    jint i = 0;
    jlong j = 0;
    double d = 0;
    Object* object = nullptr;
};
// Reads the arguments from the list by the method's parameter types;
// nullopt after reporting a bad reference.
std::optional<std::vector<Value>> readArguments(Env* env, const MethodInfo& method, va_list arguments,
                                                const char* operation);
// Runs the method; exceptions it throws are left pending on env.
Value invoke(Env* env, const MethodInfo& method, Object* self, const std::vector<Value>& arguments);
[[noreturn]] void systemExit(jint code);

// Waits, at most a minute, for the test's event of this name (nothing for an
// empty name), recording the wait.
void holdAt(const wchar_t* point, const std::wstring& eventName);

// ---- building the VM ----
void defineClasses(Vm& machine);
const JNINativeInterface_* nativeInterface();
const JNIInvokeInterface_* invokeInterface();
// Every slot (but the reserved ones) reports an unexpected call.
void fillWithUnexpectedSlots(JNINativeInterface_& table);
void fillWithUnexpectedSlots(JNIInvokeInterface_& table);

// The library's own folder, without a trailing backslash.
const std::wstring& libraryFolder();

// Modified UTF-8 as JNI hands out; and back (class names, lookups).
std::string toModifiedUtf8(const std::wstring& text);
std::wstring fromModifiedUtf8(const char* text);

} // namespace testjvm
