// What the Java methods of the test JVM do when they are called: the
// library classes as a JVM's behave, the application class as scripted.
#include "vm.h"

#include "record.h"
#include "record_text.h"
#include "stack_balance.h"

#include <cstdarg>
#include <stdexcept>
#include <string>
#include <utility>

namespace testjvm {

namespace {

// Null and a class name unknown to findClass both give false, so cases that accept null test for
// it before calling this.
bool isA(const Object* object, const char* className) {
    const ClassInfo* type = findClass(className);
    return object && type && object->type->isSubclassOf(type);
}

Object* newString(const std::wstring& text) {
    Object* string = newObject(findClass("java/lang/String"));
    string->text = text;
    return string;
}

std::wstring systemMessage(DWORD code) {
    wchar_t* buffer = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function allocates the text itself and expects the
    // address of the pointer in place of a buffer, hence the cast. LocalFree below releases it.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length ? std::wstring(buffer, length) : L"error " + std::to_wstring(code);
    LocalFree(buffer);
    // System messages end in a full stop and a line break: "Access is denied.\r\n" becomes "Access
    // is denied", so that openFileStream can put it in parentheses.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L'.' || text.back() == L' '))
        text.pop_back();
    return text;
}

// FileOutputStream(String name, boolean append): shared for reading and
// writing as the JDK's; appending opens or creates the file, otherwise it is
// truncated or created.
void openFileStream(Env* env, Object* self, const Object* name, bool append) {
    if (!name) {
        throwNew(env, "java/lang/NullPointerException", {});
        return;
    }
    const std::wstring& path = name->text;
    self->streamName = path;
    // FILE_APPEND_DATA without the right to write data puts what is written at the end of the
    // file, even when others sharing it have written meanwhile. GENERIC_WRITE goes with
    // CREATE_ALWAYS, which empties an existing file.
    self->file = CreateFileW(path.c_str(), append ? FILE_APPEND_DATA : GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, append ? OPEN_ALWAYS : CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (self->file == INVALID_HANDLE_VALUE) {
        // The error code is taken before anything else runs, because later system calls could
        // replace it.
        const DWORD error = GetLastError();
        record("FileOutputStream", {path, append ? L"true" : L"false", L"error " + std::to_wstring(error)});
        throwNew(env, "java/io/FileNotFoundException", path + L" (" + systemMessage(error) + L")");
        return;
    }
    self->ownsFile = true;
    record("FileOutputStream", {path, append ? L"true" : L"false", L"opened"});
}

// Turns a String[] into record fields, the length first and then the elements. A null array gives
// one field without a value and an empty array gives "0", so the two stay distinct; {"a", null}
// gives "2", "a" and a field without a value.
std::vector<Field> argumentFields(const Object* array) {
    std::vector<Field> fields;
    if (!array) {
        fields.push_back(std::nullopt);
        return fields;
    }
    fields.push_back(std::to_wstring(array->elements.size()));
    for (const Object* element : array->elements) {
        if (element) fields.push_back(element->text);
        else fields.push_back(std::nullopt);
    }
    return fields;
}

// The first element of a String[] as a decimal number; 0 when there is
// none or it is no number.
jint firstArgumentAsNumber(const Object* array) {
    if (!array || array->elements.empty() || !array->elements[0]) return 0;
    try {
        // stoi stops at the first character that does not belong to the number, so used shows
        // whether the whole text was one: "42" uses 2 of 2 characters and gives 42, "42x" uses 2
        // of 3 and gives 0. Text without digits and values beyond int make stoi throw, which also
        // ends in 0.
        std::size_t used = 0;
        const int value = std::stoi(array->elements[0]->text, &used);
        return used == array->elements[0]->text.size() ? value : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

// Goes by the array's own type, so an Object[] that happens to hold only strings does not pass.
bool isStringArray(const Object* array) { return array && array->type->name == "[Ljava/lang/String;"; }

DWORD WINAPI applicationThread(void* parameter) {
    // The sleep time itself travels in the pointer-sized parameter, so there is nothing to free.
    const auto milliseconds = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(parameter));
    record("app-thread-start", {std::to_wstring(milliseconds)});
    Sleep(milliseconds);
    record("app-thread-end");
    return 0;
}

// Everything the process's standard input holds, to its end.
std::string readStandardInput() {
    std::string bytes;
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    char buffer[4096];
    DWORD read = 0;
    // Ends on a read of 0 bytes or on a failed read, which is how a pipe reports that its writer
    // has closed. Without a usable standard input the result is empty.
    while (input && input != INVALID_HANDLE_VALUE && ReadFile(input, buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    return bytes;
}

// Plays the scripted steps in a fixed order: arguments recorded, input echoed, text printed,
// thread started, then the hold, and last the way main ends. A test that waits for the hold can
// therefore count on the earlier steps having run.
void runApplicationMain(Env* env, const Object* arguments) {
    record("main", argumentFields(arguments));
    const Script& s = script();
    Vm& machine = vm();
    if (s.echoInput) {
        // Decoded only after all bytes are in, as a UTF-8 character may straddle two 4096-byte
        // reads.
        const std::wstring input = fromUtf8(readStandardInput());
        record("stdin", {input});
        printText(machine.systemOut, input);
    }
    if (!s.printToOut.empty()) printLines(machine.systemOut, s.printToOut);
    if (!s.printToErr.empty()) printLines(machine.systemErr, s.printToErr);
    // A negative time means no thread; zero still starts one, which records its start and end.
    if (s.threadMilliseconds >= 0) {
        HANDLE thread = CreateThread(nullptr, 0, applicationThread,
                                     reinterpret_cast<void*>(static_cast<std::uintptr_t>(s.threadMilliseconds)), 0,
                                     nullptr);
        // The guard lives only to the end of this block, so the lock is released before holdAt
        // runs.
        std::lock_guard guard(machine.lock);
        if (thread) machine.applicationThreads.push_back(thread);
    }
    holdAt(L"main", s.mainHold);
    switch (s.end) {
    case MainEnd::Return:
        break;
    case MainEnd::Throw: {
        Object* exception = newObject(findClass("java/lang/RuntimeException"));
        exception->trace = s.stackTrace;
        // Throwing here means leaving the exception pending in the Env and returning normally; no
        // C++ exception is involved.
        env->pending = exception;
        break;
    }
    case MainEnd::Exit:
        systemExit(s.exitCode);
    }
}

std::wstring slashForm(std::wstring name) {
    for (auto& c : name)
        if (c == L'.') c = L'/';
    return name;
}

// Class.forName(name, initialize, loader) with the system class loader,
// which sees the platform's classes and the application's.
Object* classForName(Env* env, const Object* name, bool initialize) {
    if (!name) {
        throwNew(env, "java/lang/NullPointerException", {});
        return nullptr;
    }
    // Without this test "java/lang/String" would pass through slashForm unchanged and be found
    // just like "java.lang.String". With it the name is recorded as missing and ends in
    // ClassNotFoundException.
    const bool wellFormed = name->text.find(L'/') == std::wstring::npos;
    const ClassInfo* type = wellFormed ? findClass(toModifiedUtf8(slashForm(name->text))) : nullptr;
    record("Class.forName", {name->text, initialize ? L"true" : L"false", type ? L"found" : L"missing"});
    if (!type) {
        throwNew(env, "java/lang/ClassNotFoundException", name->text);
        return nullptr;
    }
    if (initialize && !initialiseClass(env, type)) return nullptr;
    return type->mirror;
}

// Made on the first call and then kept, so repeated calls hand out the same loader object.
Object* systemClassLoader() {
    static Object* loader = newObject(findClass("java/lang/ClassLoader"));
    return loader;
}

// What the helper makes of "what" in its mode, short of loading the class:
// the class name in dotted form, or the JDK's error text when it can get
// none (the outcome then says why).
struct HelperTarget {
    std::wstring className;
    std::wstring failure;
    // Null as long as there is no verdict, which is how found() leaves it; checkAndLoadMain fills
    // it in after looking the class up.
    const wchar_t* outcome = nullptr;
};

HelperTarget found(std::wstring className) { return {std::move(className), {}, nullptr}; }

HelperTarget helperTarget(jint mode, const std::wstring& what) {
    const Script& s = script();
    // The script may name the class with slashes. The dotted form is needed for the comparison in
    // mode 3 and because checkAndLoadMain refuses names containing a slash.
    std::wstring applicationClass = s.mainClass;
    for (auto& c : applicationClass)
        if (c == L'/') c = L'.';
    switch (mode) {
    case 1:
        return found(what);
    case 2: {
        // As the JDK's JarFile: the jar is opened by the name given.
        HANDLE jar = CreateFileW(what.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        if (jar == INVALID_HANDLE_VALUE) {
            record("jar", {what, L"error " + std::to_wstring(GetLastError())});
            return {{}, L"Error: An unexpected error occurred while trying to open file " + what, L"not opened"};
        }
        // Opening the jar only tests that the name leads to a file. Its content is not read; the
        // script says whether it names a main class.
        CloseHandle(jar);
        record("jar", {what, L"opened"});
        if (!s.jarNamesMainClass) return {{}, L"no main manifest attribute, in " + what, L"no Main-Class"};
        return found(applicationClass);
    }
    case 3: {
        // For "m/com.x.Main" the module is "m" and the class "com.x.Main". Without a slash, find
        // gives npos and substr(0, npos) takes the whole text as the module.
        const auto slash = what.find(L'/');
        const std::wstring module = what.substr(0, slash);
        if (slash != std::wstring::npos) {
            const std::wstring className = what.substr(slash + 1);
            if (className == applicationClass) return found(className);
            return {{}, L"Error: Could not find or load main class " + className + L" in module " + module, L"missing"};
        }
        if (!s.moduleNamesMainClass)
            return {{},
                    L"module " + module + L" does not have a ModuleMainClass attribute, use -m <module>/<main-class>",
                    L"no main class attribute"};
        return found(applicationClass);
    }
    default:
        return {{}, std::to_wstring(mode) + L": Unknown launch mode", L"unknown mode"};
    }
}

// LauncherHelper.checkAndLoadMain(printToStderr, mode, what): in mode 1 a
// class name in dotted form, in mode 2 a jar's path, in mode 3
// "module[/class]" of a module in the boot layer. Like the JDK's it loads
// the class without initialising it.
Object* checkAndLoadMain(Env* env, bool printToStderr, jint mode, const Object* what) {
    const std::wstring text = what ? what->text : L"null";
    const std::wstring stderrFlag = printToStderr ? L"true" : L"false";
    // The JDK's helper finds no module outside the boot layer: an internal error.
    if (mode == 3 && what && text.substr(0, text.find(L'/')) != script().mainModule) {
        record("checkAndLoadMain", {stderrFlag, std::to_wstring(mode), text, L"no module"});
        throwNew(env, "java/lang/InternalError", L"Module " + text.substr(0, text.find(L'/')) + L" not in boot Layer");
        return nullptr;
    }
    HelperTarget target = what ? helperTarget(mode, text) : HelperTarget{{}, L"null", L"missing"};
    const bool wellFormed = target.failure.empty() && target.className.find(L'/') == std::wstring::npos;
    // A target that already carries a failure is not looked up, so type stays null and the
    // failure's own text is kept instead of the "Could not find or load main class" text below.
    const ClassInfo* type = wellFormed ? findClass(toModifiedUtf8(slashForm(target.className))) : nullptr;
    if (type && type->bootClass) type = nullptr;  // only the application's classes are main classes here
    const ClassInfo* fxApplication = findClass("javafx/application/Application");
    // Such a class is answered with the FXHelper mirror before its main method is looked for, so
    // it needs no main to get through. This path relies on the class model having the helper class
    // whenever it has Application.
    if (type && fxApplication && type->isSubclassOf(fxApplication)) {
        record("checkAndLoadMain", {stderrFlag, std::to_wstring(mode), text, L"javafx"});
        return findClass("sun/launcher/LauncherHelper$FXHelper")->mirror;
    }
    const bool hasMain = type && type->findMethod("main", "([Ljava/lang/String;)V", true);
    if (!target.outcome) target.outcome = type ? (hasMain ? L"found" : L"found without main") : L"missing";
    record("checkAndLoadMain", {stderrFlag, std::to_wstring(mode), text, target.outcome});
    if (target.failure.empty() && !type)
        target.failure = L"Error: Could not find or load main class " + target.className +
                         L"\nCaused by: java.lang.ClassNotFoundException: " + target.className;
    // In this mode the error text goes to System.err and the process ends with code 1. In any
    // other mode a class without main is still returned, and the launcher learns of the lack only
    // when it asks for the method ID.
    if (script().helper == HelperMode::ExitOnFailure && (!type || !hasMain)) {
        // At this point failure is set whenever type is null, so an empty one means a class that
        // was found but has no main.
        if (!target.failure.empty())
            printLines(vm().systemErr, target.failure);
        else
            printLines(vm().systemErr, L"Error: Main method not found in class " + target.className +
                                           L", please define the main method as:\n   public static void "
                                           L"main(String[] args)");
        systemExit(1);
    }
    if (!type) {
        // The class name is empty when the target failed before one was known, as for a jar
        // without a Main-Class; the raw argument is then the message.
        throwNew(env, "java/lang/ClassNotFoundException", target.className.empty() ? text : target.className);
        return nullptr;
    }
    return type->mirror;
}

// Class.getName: the class's name in dotted form.
Object* className(const Object* mirror) { return newString(mirror->represented->dottedName()); }

} // namespace

std::optional<std::vector<Value>> readArguments(Env* env, const MethodInfo& method, va_list arguments,
                                                const char* operation) {
    // Walks the signature's parameters and takes each from the va_list in the type it was passed
    // as. Order and width must match the call: for (JI)V a jlong is read before a jint, and a
    // wrong width would spoil what follows.
    std::vector<Value> values;
    for (const std::string& type : method.parameterTypes()) {
        Value value;
        switch (type[0]) {
        case 'J': value.j = va_arg(arguments, jlong); break;
        // A variadic call passes float as double, so both kinds are read and kept as double.
        case 'F':
        case 'D': value.d = va_arg(arguments, double); break;
        case 'L':
        case '[': {
            const auto object = resolve(env, va_arg(arguments, jobject), operation);
            // An empty optional is a reference that did not resolve and gives up the whole call. A
            // null reference is a valid value and is passed on for invoke to judge.
            if (!object) return std::nullopt;
            value.object = *object;
            break;
        }
        default: value.i = va_arg(arguments, jint); break;  // Z B C S I, promoted to int
        }
        values.push_back(value);
    }
    return values;
}

[[noreturn]] void systemExit(jint code) {
    record("System.exit", {std::to_wstring(code)});
    if (auto hook = vm().exitHook) {
        record("exit-hook", {std::to_wstring(code)});
        // A hook of the wrong convention leaves its argument on the stack;
        // the stack is balanced again, and the process ends as after any
        // unexpected call.
        const std::uint32_t left =
            stackBytesLeftByCall(reinterpret_cast<const void*>(hook), static_cast<std::uint32_t>(code));
        // On x86 the hook has one 4-byte argument: a __stdcall function removes it and leaves 0, a
        // __cdecl one leaves 4.
        if (left != 0) {
            record("unexpected", {L"exit hook", L"left " + std::to_wstring(left) +
                                                    L" bytes on the stack: it is not a JNICALL (__stdcall) function"});
            ExitProcess(unexpectedCallExitCode);
        }
        record("exit-hook-returned");
    }
    // Reached when there is no hook or the hook has returned. A code of -1 becomes 0xFFFFFFFF.
    ExitProcess(static_cast<UINT>(code));
}

// Carries out a method on arguments that readArguments has already resolved; self is null for a
// static method. The returned Value does not tell whether the method threw, so callers have to
// look at env->pending.
Value invoke(Env* env, const MethodInfo& method, Object* self, const std::vector<Value>& arguments) {
    Vm& machine = vm();
    // The index follows the method's signature, so a behaviour may only be attached to a method
    // whose signature has the parameters its case reads.
    const auto argument = [&](std::size_t i) { return arguments[i].object; };
    Value result;
    switch (method.behaviour) {
    case Behaviour::ObjectToString: {
        wchar_t hash[32];
        swprintf(hash, 32, L"@%llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(self)));
        result.object = newString(self->type->dottedName() + hash);
        break;
    }
    case Behaviour::StringFromChars:
        // Null is a mistake Java code can make and gets Java's exception. A wrong type is one the
        // Java compiler would refuse, so it is reported as misuse of JNI. Several cases below draw
        // the same line.
        if (!argument(0)) throwNew(env, "java/lang/NullPointerException", {});
        else if (argument(0)->type->name != "[C") unexpectedCall(env, "String.<init>", L"the argument is not a char[]");
        else self->text.assign(argument(0)->chars.begin(), argument(0)->chars.end());
        break;
    case Behaviour::StringToString:
        result.object = self;
        break;
    case Behaviour::FileOutputStreamOpen:
        if (argument(0) && !isA(argument(0), "java/lang/String"))
            unexpectedCall(env, "FileOutputStream.<init>", L"the name is not a String");
        else
            openFileStream(env, self, argument(0), arguments[1].i != 0);
        break;
    case Behaviour::ByteArrayOutputStreamInit:
        break;
    case Behaviour::ByteArrayOutputStreamToString:
        result.object = newString(fromUtf8(self->bytes));
        break;
    case Behaviour::PrintStreamInit:
        if (!argument(0)) {
            throwNew(env, "java/lang/NullPointerException", {});
        } else if (!isA(argument(0), "java/io/OutputStream")) {
            unexpectedCall(env, "PrintStream.<init>", L"the argument is not an OutputStream");
        } else {
            self->target = argument(0);
            record("PrintStream", {streamName(self)});
        }
        break;
    case Behaviour::ThrowableToString: {
        std::wstring text = self->type->dottedName();
        if (!self->text.empty()) text += L": " + self->text;
        result.object = newString(text);
        break;
    }
    case Behaviour::ThrowablePrintStackTrace:
        if (!argument(0)) {
            throwNew(env, "java/lang/NullPointerException", {});
        } else if (!isA(argument(0), "java/io/PrintStream")) {
            unexpectedCall(env, "Throwable.printStackTrace", L"the argument is not a PrintStream");
        } else {
            record("printStackTrace", {self->type->dottedName(), streamName(argument(0))});
            printLines(argument(0), throwableTrace(self));
        }
        break;
    case Behaviour::ThrowablePrintStackTraceToErr:
        record("printStackTrace", {self->type->dottedName(), streamName(machine.systemErr)});
        printLines(machine.systemErr, throwableTrace(self));
        break;
    case Behaviour::SystemSetOut:
    case Behaviour::SystemSetErr: {
        if (argument(0) && !isA(argument(0), "java/io/PrintStream")) {
            unexpectedCall(env, "System.setOut/setErr", L"the argument is not a PrintStream");
            break;
        }
        const bool out = method.behaviour == Behaviour::SystemSetOut;
        record(out ? "System.setOut" : "System.setErr",
               {argument(0) ? Field(streamName(argument(0))) : Field(std::nullopt)});
        // The record is written before the lock is taken and the guard ends with this case, so the
        // lock covers just the assignment.
        std::lock_guard guard(machine.lock);
        (out ? machine.systemOut : machine.systemErr) = argument(0);
        break;
    }
    case Behaviour::SystemExit:
        // No break is needed, as systemExit is declared not to return.
        systemExit(arguments[0].i);
    case Behaviour::ClassForName:
        result.object = classForName(env, argument(0), arguments[1].i != 0);
        break;
    case Behaviour::SystemClassLoader:
        result.object = systemClassLoader();
        break;
    case Behaviour::ClassGetName:
        result.object = className(self);
        break;
    case Behaviour::CheckAndLoadMain:
        result.object = checkAndLoadMain(env, arguments[0].i != 0, arguments[1].i, argument(2));
        break;
    case Behaviour::Main:
        if (argument(0) && !isStringArray(argument(0)))
            unexpectedCall(env, "main", L"the argument is a " + argument(0)->type->dottedName() + L", not a String[]");
        else
            runApplicationMain(env, argument(0));
        break;
    case Behaviour::SecondaryMainVoid:
    case Behaviour::SecondaryMainInt: {
        if (argument(0) && !isStringArray(argument(0))) {
            unexpectedCall(env, "secondaryMain",
                           L"the argument is a " + argument(0)->type->dottedName() + L", not a String[]");
            break;
        }
        const bool returnsInt = method.behaviour == Behaviour::SecondaryMainInt;
        auto fields = argumentFields(argument(0));
        // The return kind comes first: an int secondaryMain called with {"5", "x"} is recorded as
        // "int", "2", "5", "x".
        fields.insert(fields.begin(), returnsInt ? L"int" : L"void");
        record("secondaryMain", fields);
        const Script& s = script();
        if (!s.secondaryPrint.empty()) printLines(machine.systemOut, s.secondaryPrint);
        holdAt(L"secondary", s.secondaryHold);
        // With secondaryEcho the caller picks the result through its first argument: "7" gives 7
        // and "seven" gives 0.
        if (returnsInt) result.i = s.secondaryEcho ? firstArgumentAsNumber(argument(0)) : s.secondaryResult;
        record("secondaryMain-returned", {returnsInt ? L"int" : L"void", std::to_wstring(result.i)});
        break;
    }
    }
    return result;
}

} // namespace testjvm
