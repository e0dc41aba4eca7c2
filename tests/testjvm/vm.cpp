/*
 * Keeps the state of the test JVM and the checks that JNI calls go through. The single Vm owns
 * classes, objects, references and Envs through unique_ptr, so their addresses stay fixed while
 * the vectors grow and can serve as jobject, jmethodID and JNIEnv pointers. An operation first
 * passes enterOperation, then turns its references into objects with resolve. Misuse found by
 * either goes to unexpectedCall, which records it and then ends the process or leaves an
 * InternalError pending. Printed text goes both to the record and to the file or buffer behind the
 * stream.
 */
#include "vm.h"

#include "record.h"
#include "record_text.h"

#include <algorithm>

namespace testjvm {

// Must be set before the first call of libraryFolder: with a null module GetModuleFileNameW names
// the executable, and the folder is computed only once.
HMODULE libraryModule = nullptr;  // set by DllMain

const std::wstring& libraryFolder() {
    static const std::wstring folder = [] {
        // Room for the longest path Windows allows, so there is no retry with a larger buffer.
        std::wstring path(32768, L'\0');
        const DWORD length = GetModuleFileNameW(libraryModule, path.data(), static_cast<DWORD>(path.size()));
        path.resize(length);
        // C:\jdk\bin\server\jvm.dll gives C:\jdk\bin\server.
        return path.substr(0, path.find_last_of(L'\\'));
    }();
    return folder;
}

void holdAt(const wchar_t* point, const std::wstring& eventName) {
    if (eventName.empty()) return;
    record("hold", {point, eventName});
    // This opens the test's event if it exists and creates it otherwise, so either side may come
    // first. Manual reset keeps a set event set, so a signal given before the wait still counts.
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    // An event that could not be created is recorded as a timeout too, without any wait.
    const bool set = event && WaitForSingleObject(event, 60000) == WAIT_OBJECT_0;
    if (event) CloseHandle(event);
    record("hold-released", {point, set ? L"set" : L"timeout"});
}

const Script& script() {
    static const Script loaded = [] {
        std::string bytes;
        const std::wstring path = libraryFolder() + L"\\testjvm-script.ini";
        // Sharing for writing lets the open succeed while another process still has the script
        // open to write it.
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            char buffer[4096];
            DWORD read = 0;
            while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
            CloseHandle(file);
        }
        Script parsed = parseScript(bytes);
        // The static is still being initialised here, so record must not call script(): entering
        // the initialisation again is undefined.
        for (const auto& error : parsed.errors) record("script-error", {error});
        return parsed;
    }();
    return loaded;
}

Vm& vm() {
    static Vm machine;
    return machine;
}

Object::~Object() {
    if (ownsFile) CloseHandle(file);
}

// Each call makes a new Ref, even for an object that already has one, so marking one reference
// deleted leaves the others live.
jobject newRef(Object* object) {
    if (!object) return nullptr;
    Vm& machine = vm();
    std::lock_guard guard(machine.lock);
    machine.refs.push_back(std::make_unique<Ref>());
    machine.refs.back()->object = object;
    machine.refs.back()->thread = GetCurrentThreadId();
    return reinterpret_cast<jobject>(machine.refs.back().get());
}

// Callers must tell two empty results apart: an optional holding nullptr is a null reference,
// while nullopt means the misuse has been reported. The reference is only compared with known
// addresses, not dereferenced, so a garbage pointer can be tested.
std::optional<Object*> resolve(Env* env, jobject ref, const char* operation) {
    if (!ref) return nullptr;
    Vm& machine = vm();
    {
        std::lock_guard guard(machine.lock);
        const auto found = std::find_if(machine.refs.begin(), machine.refs.end(),
                                        [&](const auto& r) { return reinterpret_cast<jobject>(r.get()) == ref; });
        if (found != machine.refs.end() && !(*found)->deleted) return (*found)->object;
        if (found != machine.refs.end()) {
            // The lock is still held here and throwNew takes it again through findClass and
            // newObject, which works only because the mutex is recursive.
            unexpectedCall(env, operation, L"a reference already deleted with DeleteLocalRef");
            return std::nullopt;
        }
    }
    unexpectedCall(env, operation, L"not a reference of this VM");
    return std::nullopt;
}

const ClassInfo* findClass(const std::string& slashName) {
    Vm& machine = vm();
    std::lock_guard guard(machine.lock);
    for (const auto& type : machine.classes)
        if (type->name == slashName) return type.get();
    return nullptr;
}

bool initialiseClass(Env* env, const ClassInfo* type) {
    if (!type->hasInitialiser) return true;
    switch (type->initialisation) {
    case Initialisation::Done:
        return true;
    case Initialisation::Failed:
        throwNew(env, "java/lang/NoClassDefFoundError", L"Could not initialize class " + type->dottedName());
        return false;
    case Initialisation::NotYet:
        break;
    }
    const bool throws = script().initialiserThrows;
    // The outcome is kept, so a failed class throws ExceptionInInitializerError the first time and
    // NoClassDefFoundError on later uses.
    type->initialisation = throws ? Initialisation::Failed : Initialisation::Done;
    record("initialise", {type->dottedName(), throws ? L"exception" : L"ok"});
    if (throws) {
        throwNew(env, "java/lang/ExceptionInInitializerError", {});
        // Needs a non-null env, on which throwNew has just set the pending exception. This text
        // replaces the line throwableTrace would build.
        env->pending->trace = L"java.lang.ExceptionInInitializerError\nCaused by: java.lang.IllegalStateException: "
                              L"thrown by the static initialiser\n\tat " +
                              type->dottedName() + L".<clinit>(App.java:3)";
    }
    return !throws;
}

// The Vm owns the object, so callers must not delete it. Native code needs a reference from
// newRef, not this pointer.
Object* newObject(const ClassInfo* type) {
    Vm& machine = vm();
    std::lock_guard guard(machine.lock);
    machine.objects.push_back(std::make_unique<Object>());
    machine.objects.back()->type = type;
    return machine.objects.back().get();
}

bool isKnownMethod(jmethodID method) {
    Vm& machine = vm();
    std::lock_guard guard(machine.lock);
    for (const auto& type : machine.classes)
        for (const auto& m : type->methods)
            if (reinterpret_cast<jmethodID>(m.get()) == method) return true;
    return false;
}

// Detached Envs are skipped because they stay in the list, and their thread id may belong to a
// thread that attached again or to a new one that Windows gave the same id.
Env* envOfCurrentThread() {
    Vm& machine = vm();
    std::lock_guard guard(machine.lock);
    for (const auto& env : machine.envs)
        if (env->threadId == GetCurrentThreadId() && !env->detached) return env.get();
    return nullptr;
}

// Finds detached Envs as well, which lets enterOperation report their use separately from an
// unknown pointer.
Env* knownEnv(JNIEnv* jni) {
    Vm& machine = vm();
    std::lock_guard guard(machine.lock);
    for (const auto& env : machine.envs)
        if (static_cast<JNIEnv*>(env.get()) == jni) return env.get();
    return nullptr;
}

Env* enterOperation(JNIEnv* jni, const char* operation, bool allowedWithPending) {
    // The pointer must be found in the list before any field is read through it.
    Env* env = knownEnv(jni);
    if (!env) {
        unexpectedCall(nullptr, operation, L"not a JNIEnv of this VM");
        return nullptr;
    }
    if (env->detached) {
        unexpectedCall(env, operation, L"the JNIEnv of a thread that has detached");
        return nullptr;
    }
    if (env->threadId != GetCurrentThreadId()) {
        unexpectedCall(env, operation,
                       L"the JNIEnv of thread " + std::to_wstring(env->threadId) + L" used on another thread");
        return nullptr;
    }
    // A pending exception is only recorded as a warning; the operation still goes on.
    if (env->pending && !allowedWithPending)
        record("warning",
               {L"JNI call made with exception pending", fromUtf8(operation), env->pending->type->dottedName()});
    return env;
}

Env* newEnv(const std::wstring& threadName) {
    Vm& machine = vm();
    std::lock_guard guard(machine.lock);
    auto env = std::make_unique<Env>();
    env->functions = nativeInterface();
    // The id is the caller's, so newEnv has to run on the thread the Env is meant for.
    env->threadId = GetCurrentThreadId();
    env->threadName = threadName;
    machine.envs.push_back(std::move(env));
    return machine.envs.back().get();
}

void throwNew(Env* env, const char* className, const std::wstring& message) {
    const ClassInfo* type = findClass(className);
    // InternalError stands in for a class that is not defined, so it must itself be defined:
    // describing an exception reads its type.
    Object* exception = newObject(type ? type : findClass("java/lang/InternalError"));
    exception->text = message;
    // Replaces an exception that is already pending. Without an Env there is nowhere to leave one.
    if (env) env->pending = exception;
}

void unexpectedCall(Env* env, const char* operation, const std::wstring& reason) {
    record("unexpected", {fromUtf8(operation), reason});
    // The record comes first because ExitProcess does not return.
    if (script().unexpected == UnexpectedCallMode::ExitProcess) ExitProcess(unexpectedCallExitCode);
    throwNew(env, "java/lang/InternalError", L"test JVM: " + fromUtf8(operation) + L": " + reason);
}

// ---- streams ----

namespace {

// Unwraps one level: a PrintStream gives its target, which may be null, and another stream gives
// itself.
Object* outputStreamOf(Object* stream) {
    if (stream && stream->type->name == "java/io/PrintStream") return stream->target;
    return stream;
}

} // namespace

std::wstring streamName(const Object* stream) {
    const Object* output = outputStreamOf(const_cast<Object*>(stream));
    if (!output) return L"null";
    if (output->type->name == "java/io/ByteArrayOutputStream") return L"buffer";
    return output->streamName;
}

void printText(Object* printStream, const std::wstring& text) {
    Object* output = outputStreamOf(printStream);
    if (!output) return;
    record("print", {streamName(output), text});
    // PrintStream encodes with the default charset: UTF-8, as on JDK 18 and later.
    const std::string bytes = toUtf8(text);
    if (output->type->name == "java/io/ByteArrayOutputStream") {
        output->bytes += bytes;
    } else if (output->file != INVALID_HANDLE_VALUE && output->file != nullptr) {
        // Reached only with a usable handle; for a null or invalid one the text has been recorded
        // and nothing is written.
        DWORD written = 0;
        WriteFile(output->file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
}

// "a\n\nb" prints "a", an empty line and "b". A newline at the end adds no further line, and empty
// text prints nothing.
void printLines(Object* printStream, const std::wstring& lines) {
    std::size_t start = 0;
    while (start < lines.size()) {
        auto end = lines.find(L'\n', start);
        if (end == std::wstring::npos) end = lines.size();
        printText(printStream, lines.substr(start, end - start) + L"\r\n");
        start = end + 1;
    }
}

void describeException(Env* env, Object* exception) {
    Object* err = vm().systemErr;
    // No line end here, so the first line of the trace continues it: Exception in thread "main"
    // java.lang.Error: x.
    printText(err, L"Exception in thread \"" + env->threadName + L"\" ");
    printLines(err, throwableTrace(exception));
}

std::wstring throwableTrace(const Object* throwable) {
    if (throwable->trace) return *throwable->trace;
    std::wstring line = throwable->type->dottedName();
    if (!throwable->text.empty()) line += L": " + throwable->text;
    return line;
}

// ---- modified UTF-8 ----

std::string toModifiedUtf8(const std::wstring& text) {
    std::string out;
    for (const wchar_t c : text) {
        const auto unit = static_cast<unsigned>(static_cast<unsigned short>(c));
        // Zero is kept out of the one-byte form and becomes C0 80, so the result holds no zero
        // byte and can be passed as a C string.
        if (unit != 0 && unit < 0x80) {
            out += static_cast<char>(unit);
        } else if (unit < 0x800) {  // U+0000 as two bytes, as JNI does
            // U+00FC becomes C3 BC.
            out += static_cast<char>(0xC0 | (unit >> 6));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        } else {  // each surrogate on its own, as JNI does
            // U+4E2D becomes E4 B8 AD. The pair D834 DD1E becomes six bytes, ED A0 B4 ED B4 9E,
            // not the four of standard UTF-8.
            out += static_cast<char>(0xE0 | (unit >> 12));
            out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return out;
}

std::wstring fromModifiedUtf8(const char* text) {
    std::wstring out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    // Each following byte is looked at only after the one before it proved to be a continuation
    // byte. The terminator is none, so a sequence cut short does not lead past the end.
    while (*p) {
        if (*p < 0x80) {
            out += static_cast<wchar_t>(*p++);
        } else if ((*p & 0xE0) == 0xC0 && (p[1] & 0xC0) == 0x80) {
            out += static_cast<wchar_t>(((p[0] & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        } else if ((*p & 0xF0) == 0xE0 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
            out += static_cast<wchar_t>(((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            p += 3;
        } else {
            // Only one byte is skipped, so decoding picks up at the next: C3 41 gives U+FFFD and
            // "A", and a four-byte UTF-8 sequence gives four U+FFFD.
            out += static_cast<wchar_t>(0xFFFD);
            ++p;
        }
    }
    return out;
}

} // namespace testjvm
