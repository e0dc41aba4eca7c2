// The classes the test JVM knows: a sliver of java.base, the launcher
// helper and the scripted application class.
#include "vm.h"

#include "record_text.h"

namespace testjvm {

// Cuts the text between the parentheses into one descriptor per parameter.
// "(ZILjava/lang/String;)Ljava/lang/Class;" gives "Z", "I" and "Ljava/lang/String;". The signature
// must be well formed, with a ';' after each class name.
std::vector<std::string> MethodInfo::parameterTypes() const {
    std::vector<std::string> types;
    std::size_t i = 1;  // after "("
    while (i < signature.size() && signature[i] != ')') {
        // start stays at the first '[' while i passes the brackets, so an array keeps its
        // dimensions: "[C" is one type, not two. For a class name i jumps to the ';', and the step
        // after it takes that in.
        const std::size_t start = i;
        while (signature[i] == '[') ++i;
        if (signature[i] == 'L') i = signature.find(';', i);
        ++i;
        types.push_back(signature.substr(start, i - start));
    }
    return types;
}

// One letter is enough to choose how a result is handed back. Arrays are references like objects,
// so both give 'L'; "([Ljava/lang/String;)I" gives 'I', and a signature without a return type
// gives '?'.
char MethodInfo::returnKind() const {
    const auto close = signature.find(')');
    if (close == std::string::npos || close + 1 >= signature.size()) return '?';
    const char kind = signature[close + 1];
    return kind == '[' ? 'L' : kind;
}

// A class counts as its own subclass. A null other gives false, as the walk ends before comparing
// with null.
bool ClassInfo::isSubclassOf(const ClassInfo* other) const {
    for (const ClassInfo* type = this; type; type = type->super)
        if (type == other) return true;
    return false;
}

// Searches from this class upwards, so an override wins: toString on a String is found there
// before Object's. Name, full signature and static flag must all match. The pointer stays owned by
// the class that declares the method.
const MethodInfo* ClassInfo::findMethod(const std::string& methodName, const std::string& methodSignature,
                                        bool wantStatic) const {
    for (const ClassInfo* type = this; type; type = type->super) {
        for (const auto& method : type->methods)
            if (method->name == methodName && method->signature == methodSignature && method->isStatic == wantStatic)
                return method.get();
        if (methodName == "<init>") break;  // constructors are not inherited
    }
    return nullptr;
}

// Only slashes change, so a nested class keeps its '$' and an array its brackets:
// "[Ljava/lang/String;" becomes "[Ljava.lang.String;".
std::wstring ClassInfo::dottedName() const {
    std::wstring dotted = fromModifiedUtf8(name.c_str());
    for (auto& c : dotted)
        if (c == L'/') c = L'.';
    return dotted;
}

namespace {

// The superclass is looked up among the classes defined so far, so it must be defined first;
// otherwise super stays unset. The returned pointer survives growth of the list, which holds
// owning pointers and not the objects themselves.
ClassInfo* define(Vm& machine, const std::string& name, const char* superName, bool bootClass = true) {
    auto type = std::make_unique<ClassInfo>();
    type->name = name;
    type->bootClass = bootClass;
    if (superName) {
        for (const auto& existing : machine.classes)
            if (existing->name == superName) type->super = existing.get();
    }
    machine.classes.push_back(std::move(type));
    return machine.classes.back().get();
}

// The behaviour is only a tag for what a call is to do; nothing is run here.
void method(ClassInfo* type, const char* name, const char* signature, bool isStatic, Behaviour behaviour) {
    auto m = std::make_unique<MethodInfo>();
    m->owner = type;
    m->name = name;
    m->signature = signature;
    m->isStatic = isStatic;
    m->behaviour = behaviour;
    type->methods.push_back(std::move(m));
}

} // namespace

// JNI_CreateJavaVM calls this under the machine's lock, before it makes the standard streams,
// which need the stream classes defined here. Lookups match signatures exactly, so an overload
// that is not listed, such as the one-argument Class.forName, is not found.
void defineClasses(Vm& machine) {
    const Script& s = script();
    ClassInfo* object = define(machine, "java/lang/Object", nullptr);
    method(object, "toString", "()Ljava/lang/String;", false, Behaviour::ObjectToString);
    ClassInfo* classClass = define(machine, "java/lang/Class", "java/lang/Object");
    method(classClass, "forName", "(Ljava/lang/String;ZLjava/lang/ClassLoader;)Ljava/lang/Class;", true,
           Behaviour::ClassForName);
    method(classClass, "getName", "()Ljava/lang/String;", false, Behaviour::ClassGetName);
    ClassInfo* loader = define(machine, "java/lang/ClassLoader", "java/lang/Object");
    method(loader, "getSystemClassLoader", "()Ljava/lang/ClassLoader;", true, Behaviour::SystemClassLoader);
    ClassInfo* string = define(machine, "java/lang/String", "java/lang/Object");
    method(string, "<init>", "([C)V", false, Behaviour::StringFromChars);
    method(string, "toString", "()Ljava/lang/String;", false, Behaviour::StringToString);
    define(machine, "[C", "java/lang/Object");
    define(machine, "[Ljava/lang/String;", "java/lang/Object");
    define(machine, "[Ljava/lang/Object;", "java/lang/Object");

    ClassInfo* system = define(machine, "java/lang/System", "java/lang/Object");
    method(system, "setOut", "(Ljava/io/PrintStream;)V", true, Behaviour::SystemSetOut);
    method(system, "setErr", "(Ljava/io/PrintStream;)V", true, Behaviour::SystemSetErr);
    method(system, "exit", "(I)V", true, Behaviour::SystemExit);

    define(machine, "java/io/OutputStream", "java/lang/Object");
    ClassInfo* fileStream = define(machine, "java/io/FileOutputStream", "java/io/OutputStream");
    method(fileStream, "<init>", "(Ljava/lang/String;Z)V", false, Behaviour::FileOutputStreamOpen);
    ClassInfo* buffer = define(machine, "java/io/ByteArrayOutputStream", "java/io/OutputStream");
    method(buffer, "<init>", "()V", false, Behaviour::ByteArrayOutputStreamInit);
    method(buffer, "toString", "()Ljava/lang/String;", false, Behaviour::ByteArrayOutputStreamToString);
    // Has no methods of its own, but links PrintStream to OutputStream in the superclass chain.
    define(machine, "java/io/FilterOutputStream", "java/io/OutputStream");
    ClassInfo* printStream = define(machine, "java/io/PrintStream", "java/io/FilterOutputStream");
    method(printStream, "<init>", "(Ljava/io/OutputStream;)V", false, Behaviour::PrintStreamInit);

    // The exception classes below declare no methods; findMethod reaches these through their
    // superclasses.
    ClassInfo* throwable = define(machine, "java/lang/Throwable", "java/lang/Object");
    method(throwable, "printStackTrace", "(Ljava/io/PrintStream;)V", false, Behaviour::ThrowablePrintStackTrace);
    method(throwable, "printStackTrace", "()V", false, Behaviour::ThrowablePrintStackTraceToErr);
    method(throwable, "toString", "()Ljava/lang/String;", false, Behaviour::ThrowableToString);
    // Order matters: a superclass must stand in an earlier row or be defined above, as
    // ReflectiveOperationException comes before ClassNotFoundException.
    const char* hierarchy[][2] = {
        {"java/lang/Exception", "java/lang/Throwable"},
        {"java/lang/Error", "java/lang/Throwable"},
        {"java/lang/RuntimeException", "java/lang/Exception"},
        {"java/lang/ReflectiveOperationException", "java/lang/Exception"},
        {"java/lang/ClassNotFoundException", "java/lang/ReflectiveOperationException"},
        {"java/io/IOException", "java/lang/Exception"},
        {"java/io/FileNotFoundException", "java/io/IOException"},
        {"java/lang/NullPointerException", "java/lang/RuntimeException"},
        {"java/lang/IllegalArgumentException", "java/lang/RuntimeException"},
        {"java/lang/IndexOutOfBoundsException", "java/lang/RuntimeException"},
        {"java/lang/ArrayIndexOutOfBoundsException", "java/lang/IndexOutOfBoundsException"},
        {"java/lang/ArrayStoreException", "java/lang/RuntimeException"},
        {"java/lang/NegativeArraySizeException", "java/lang/RuntimeException"},
        {"java/lang/LinkageError", "java/lang/Error"},
        {"java/lang/NoClassDefFoundError", "java/lang/LinkageError"},
        {"java/lang/ExceptionInInitializerError", "java/lang/LinkageError"},
        {"java/lang/IncompatibleClassChangeError", "java/lang/LinkageError"},
        {"java/lang/NoSuchMethodError", "java/lang/IncompatibleClassChangeError"},
        {"java/lang/VirtualMachineError", "java/lang/Error"},
        {"java/lang/InternalError", "java/lang/VirtualMachineError"},
    };
    for (const auto& [name, super] : hierarchy) define(machine, name, super);

    // When the helper is missing, neither class is defined, so a lookup by name fails for both.
    if (s.helper != HelperMode::Missing) {
        ClassInfo* helper = define(machine, "sun/launcher/LauncherHelper", "java/lang/Object");
        method(helper, "checkAndLoadMain", "(ZILjava/lang/String;)Ljava/lang/Class;", true,
               Behaviour::CheckAndLoadMain);
        ClassInfo* fxHelper = define(machine, "sun/launcher/LauncherHelper$FXHelper", "java/lang/Object");
        method(fxHelper, "main", "([Ljava/lang/String;)V", true, Behaviour::Main);
    }
    // Must come before the application class, which names it as its superclass.
    if (s.kind == MainKind::JavaFx) define(machine, "javafx/application/Application", "java/lang/Object");

    if (!s.mainClass.empty()) {
        const char* super = s.kind == MainKind::JavaFx ? "javafx/application/Application" : "java/lang/Object";
        // The final false marks this as no boot class, so JVM_FindClassFromBootLoader reports it
        // missing even though it is defined.
        ClassInfo* application = define(machine, toModifiedUtf8(s.mainClass), super, false);
        application->hasInitialiser = true;
        if (s.hasMain) method(application, "main", "([Ljava/lang/String;)V", true, Behaviour::Main);
        if (s.secondary == SecondaryForm::Void || s.secondary == SecondaryForm::Both)
            method(application, "secondaryMain", "([Ljava/lang/String;)V", true, Behaviour::SecondaryMainVoid);
        if (s.secondary == SecondaryForm::Int || s.secondary == SecondaryForm::Both)
            method(application, "secondaryMain", "([Ljava/lang/String;)I", true, Behaviour::SecondaryMainInt);
    }

    // Runs last so that all the classes above get their java.lang.Class object; a class defined
    // after this loop would have none. The link goes both ways: mirror leads from class to object,
    // represented back again.
    for (const auto& type : machine.classes) {
        type->mirror = newObject(classClass);
        type->mirror->represented = type.get();
    }
}

} // namespace testjvm
