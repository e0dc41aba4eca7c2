// The JNIEnv operations the launcher calls, answered from the object model.
// Each checks its JNIEnv (one of this VM's, on its own thread, not
// detached), warns as -Xcheck:jni would when it is called with an exception
// pending, records what it received and what it answered, and leaves the
// exceptions a JVM would leave.
#include "record.h"
#include "record_text.h"
#include "vm.h"

#include <cstdarg>
#include <cstring>

namespace testjvm {

namespace {

// Names and signatures come straight from the caller and may be null; the records then show
// "null".
std::wstring text(const char* modifiedUtf8) { return modifiedUtf8 ? fromModifiedUtf8(modifiedUtf8) : L"null"; }
std::wstring nameOf(const ClassInfo* type) { return type ? type->dottedName() : L"null"; }
std::wstring nameOf(const Object* object) { return object ? object->type->dottedName() : L"null"; }

// The class a jclass stands for; null after reporting misuse.
const ClassInfo* classOf(Env* env, jclass clazz, const char* operation) {
    // A jclass leads to a mirror, the object that stands for a class, and its represented field
    // points to the ClassInfo. An ordinary object has none, so an instance passed where a class
    // belongs is caught here.
    const auto object = resolve(env, clazz, operation);
    if (!object) return nullptr;
    if (!*object || !(*object)->represented) {
        unexpectedCall(env, operation, L"not a class reference");
        return nullptr;
    }
    return (*object)->represented;
}

// An object argument that must not be null and must be of a kind.
Object* objectOf(Env* env, jobject ref, const char* kind, const char* operation) {
    // resolve has two answers besides an object: an empty optional for a reference that does not
    // resolve, and a null Object for a null reference. This function refuses both, while
    // IsInstanceOf and SetObjectArrayElement accept the second.
    const auto object = resolve(env, ref, operation);
    if (!object) return nullptr;
    if (!*object) {
        unexpectedCall(env, operation, L"a null reference where JNI requires an object");
        return nullptr;
    }
    // The type has to match by name, without regard to subclasses, which is enough for the final
    // types asked for here, String and char[]. A null kind accepts any object.
    if (kind && (*object)->type->name != kind) {
        unexpectedCall(env, operation, L"a " + nameOf(*object) + L" where a " + fromUtf8(kind) + L" is required");
        return nullptr;
    }
    return *object;
}

const MethodInfo* methodOf(Env* env, jmethodID id, const char* operation) {
    // A method ID is the address of a MethodInfo, as handed out by methodLookup. The check has to
    // come before the cast, because any other pointer would then be read as a MethodInfo.
    if (!isKnownMethod(id)) {
        unexpectedCall(env, operation, L"not a method ID of this VM");
        return nullptr;
    }
    return reinterpret_cast<const MethodInfo*>(id);
}

struct CallResult {
    // Stays false when the call was refused before the method ran. A method that threw still gives
    // true, with the exception in env->pending.
    bool ok = false;
    Value value;
};

// Call<Type>Method and CallStatic<Type>Method: the method must be of the
// kind the call names, on a class or object that has it.
CallResult call(Env* env, const char* operation, bool isStatic, jclass clazz, jobject self, jmethodID id,
                char returnKind, va_list arguments) {
    // The checks go from the method ID to the receiver to the kind of call, and only then are the
    // arguments read: readArguments goes by the method's signature and would misread the va_list
    // if the method did not fit the call.
    const MethodInfo* method = methodOf(env, id, operation);
    if (!method) return {};
    Object* receiver = nullptr;
    if (isStatic) {
        const ClassInfo* type = classOf(env, clazz, operation);
        if (!type) return {};
        // An inherited static method may be called through a derived class, but not through a
        // class unrelated to the owner.
        if (!type->isSubclassOf(method->owner)) {
            unexpectedCall(env, operation, L"method of " + nameOf(method->owner) + L" called on " + nameOf(type));
            return {};
        }
    } else {
        receiver = objectOf(env, self, nullptr, operation);
        if (!receiver) return {};
        if (!receiver->type->isSubclassOf(method->owner)) {
            unexpectedCall(env, operation, L"method of " + nameOf(method->owner) + L" called on a " + nameOf(receiver));
            return {};
        }
    }
    // returnKind is the letter of the calling operation, 'V', 'I' or 'L'. CallStaticIntMethod on a
    // method with the signature ([Ljava/lang/String;)V compares 'I' with 'V' and is refused, as
    // the method has no int to give back.
    if (method->isStatic != isStatic || method->returnKind() != returnKind) {
        unexpectedCall(env, operation,
                       L"the call does not match " + fromUtf8(method->name) + fromUtf8(method->signature));
        return {};
    }
    const auto values = readArguments(env, *method, arguments, operation);
    if (!values) return {};
    // Recorded before invoke, so the call stands ahead of whatever the method records, and is
    // there even if the method ends the process.
    record(operation, {nameOf(method->owner), fromUtf8(method->name), fromUtf8(method->signature)});
    return {true, invoke(env, *method, receiver, *values)};
}

// ---- classes and methods ----

jclass JNICALL findClassOperation(JNIEnv* jni, const char* name) {
    Env* env = enterOperation(jni, "FindClass");
    if (!env) return nullptr;
    // A null name is treated as a class that does not exist and ends in NoClassDefFoundError with
    // the text "null".
    const ClassInfo* type = name ? findClass(name) : nullptr;
    record("FindClass", {text(name), type ? L"found" : L"missing"});
    if (!type) {
        throwNew(env, "java/lang/NoClassDefFoundError", text(name));
        return nullptr;
    }
    // HotSpot's FindClass initialises the class it finds.
    if (!initialiseClass(env, type)) return nullptr;
    return static_cast<jclass>(newRef(type->mirror));
}

jmethodID methodLookup(JNIEnv* jni, jclass clazz, const char* name, const char* signature, bool isStatic) {
    const char* operation = isStatic ? "GetStaticMethodID" : "GetMethodID";
    Env* env = enterOperation(jni, operation);
    if (!env) return nullptr;
    const ClassInfo* type = classOf(env, clazz, operation);
    if (!type) return nullptr;
    if (!name || !signature) {
        unexpectedCall(env, operation, L"a null name or signature");
        return nullptr;
    }
    // A class is initialised before method IDs of it are handed out.
    if (!initialiseClass(env, type)) {
        // The record further down is not reached on this path, so the failed initialisation is
        // recorded here.
        record(operation, {nameOf(type), text(name), text(signature), L"initialisation failed"});
        return nullptr;
    }
    // Static and instance methods are looked up apart: a static main asked for through GetMethodID
    // is missing, though GetStaticMethodID finds it.
    const MethodInfo* method = type->findMethod(name, signature, isStatic);
    record(operation, {nameOf(type), text(name), text(signature), method ? L"found" : L"missing"});
    if (!method) throwNew(env, "java/lang/NoSuchMethodError", text(name));
    // The address of the MethodInfo serves as the ID, so it must stay in place for as long as IDs
    // are in use. A missing method gives a null ID beside the NoSuchMethodError.
    return reinterpret_cast<jmethodID>(const_cast<MethodInfo*>(method));
}

jmethodID JNICALL getMethodIdOperation(JNIEnv* jni, jclass clazz, const char* name, const char* signature) {
    return methodLookup(jni, clazz, name, signature, false);
}

jmethodID JNICALL getStaticMethodIdOperation(JNIEnv* jni, jclass clazz, const char* name, const char* signature) {
    return methodLookup(jni, clazz, name, signature, true);
}

jboolean JNICALL isInstanceOfOperation(JNIEnv* jni, jobject ref, jclass clazz) {
    Env* env = enterOperation(jni, "IsInstanceOf");
    if (!env) return JNI_FALSE;
    const auto object = resolve(env, ref, "IsInstanceOf");
    // The class is resolved only if the object was, so a non-null type also guarantees that object
    // holds a value for the lines below.
    const ClassInfo* type = object ? classOf(env, clazz, "IsInstanceOf") : nullptr;
    if (!type) return JNI_FALSE;
    // A null reference is an instance of every class.
    const bool is = !*object || (*object)->type->isSubclassOf(type);
    record("IsInstanceOf", {nameOf(*object), nameOf(type), is ? L"true" : L"false"});
    return is ? JNI_TRUE : JNI_FALSE;
}

jclass JNICALL getObjectClassOperation(JNIEnv* jni, jobject ref) {
    Env* env = enterOperation(jni, "GetObjectClass");
    if (!env) return nullptr;
    Object* object = objectOf(env, ref, nullptr, "GetObjectClass");
    if (!object) return nullptr;
    record("GetObjectClass", {nameOf(object)});
    return static_cast<jclass>(newRef(object->type->mirror));
}

// ---- objects and calls ----

jobject newObjectWith(JNIEnv* jni, const char* operation, jclass clazz, jmethodID id, va_list arguments) {
    Env* env = enterOperation(jni, operation);
    if (!env) return nullptr;
    const ClassInfo* type = classOf(env, clazz, operation);
    const MethodInfo* constructor = type ? methodOf(env, id, operation) : nullptr;
    if (!constructor) return nullptr;
    // The constructor has to belong to this very class: constructors are not inherited, so one of
    // a base class is refused, unlike the inherited methods that call accepts.
    if (constructor->name != "<init>" || constructor->owner != type) {
        unexpectedCall(env, operation, fromUtf8(constructor->name) + L" is not a constructor of " + nameOf(type));
        return nullptr;
    }
    const auto values = readArguments(env, *constructor, arguments, operation);
    if (!values) return nullptr;
    // The object is made before its constructor runs, as in Java, but after the arguments were
    // resolved, so a bad argument leaves no object behind.
    Object* object = newObject(type);
    invoke(env, *constructor, object, *values);
    // env->pending is the only sign of a failed constructor; the unfinished object is then
    // withheld and the caller gets null.
    record(operation, {nameOf(type), fromUtf8(constructor->signature), env->pending ? L"exception" : L"created"});
    return env->pending ? nullptr : newRef(object);
}

// The C forms take "...", the C++ wrappers of jni.h call the V forms; both
// are what a launcher may use.
jobject JNICALL newObjectVOperation(JNIEnv* jni, jclass clazz, jmethodID id, va_list arguments) {
    return newObjectWith(jni, "NewObjectV", clazz, id, arguments);
}

jobject JNICALL newObjectOperation(JNIEnv* jni, jclass clazz, jmethodID id, ...) {
    // The variadic forms wrap their arguments in a va_list and go through the same function as the
    // V forms, so the two differ only in the operation name they record.
    va_list arguments;
    va_start(arguments, id);
    jobject result = newObjectWith(jni, "NewObject", clazz, id, arguments);
    va_end(arguments);
    return result;
}

CallResult staticCall(JNIEnv* jni, const char* operation, jclass clazz, jmethodID id, char returnKind,
                      va_list arguments) {
    // When enterOperation refuses the JNIEnv the method is not run, and the wrappers below answer
    // with whatever a fresh Value holds.
    Env* env = enterOperation(jni, operation);
    if (!env) return {};
    return call(env, operation, true, clazz, nullptr, id, returnKind, arguments);
}

CallResult instanceCall(JNIEnv* jni, const char* operation, jobject self, jmethodID id, char returnKind,
                        va_list arguments) {
    Env* env = enterOperation(jni, operation);
    if (!env) return {};
    return call(env, operation, false, nullptr, self, id, returnKind, arguments);
}

void JNICALL callStaticVoidMethodVOperation(JNIEnv* jni, jclass clazz, jmethodID id, va_list arguments) {
    staticCall(jni, "CallStaticVoidMethodV", clazz, id, 'V', arguments);
}

void JNICALL callStaticVoidMethodOperation(JNIEnv* jni, jclass clazz, jmethodID id, ...) {
    va_list arguments;
    va_start(arguments, id);
    staticCall(jni, "CallStaticVoidMethod", clazz, id, 'V', arguments);
    va_end(arguments);
}

jint JNICALL callStaticIntMethodVOperation(JNIEnv* jni, jclass clazz, jmethodID id, va_list arguments) {
    return staticCall(jni, "CallStaticIntMethodV", clazz, id, 'I', arguments).value.i;
}

jint JNICALL callStaticIntMethodOperation(JNIEnv* jni, jclass clazz, jmethodID id, ...) {
    va_list arguments;
    va_start(arguments, id);
    const auto result = staticCall(jni, "CallStaticIntMethod", clazz, id, 'I', arguments);
    va_end(arguments);
    return result.value.i;
}

jobject JNICALL callStaticObjectMethodVOperation(JNIEnv* jni, jclass clazz, jmethodID id, va_list arguments) {
    // The method yields an Object of the model; newRef turns it into a reference, the form that
    // resolve takes back from the launcher.
    return newRef(staticCall(jni, "CallStaticObjectMethodV", clazz, id, 'L', arguments).value.object);
}

jobject JNICALL callStaticObjectMethodOperation(JNIEnv* jni, jclass clazz, jmethodID id, ...) {
    va_list arguments;
    va_start(arguments, id);
    const auto result = staticCall(jni, "CallStaticObjectMethod", clazz, id, 'L', arguments);
    va_end(arguments);
    return newRef(result.value.object);
}

void JNICALL callVoidMethodVOperation(JNIEnv* jni, jobject self, jmethodID id, va_list arguments) {
    instanceCall(jni, "CallVoidMethodV", self, id, 'V', arguments);
}

void JNICALL callVoidMethodOperation(JNIEnv* jni, jobject self, jmethodID id, ...) {
    va_list arguments;
    va_start(arguments, id);
    instanceCall(jni, "CallVoidMethod", self, id, 'V', arguments);
    va_end(arguments);
}

jobject JNICALL callObjectMethodVOperation(JNIEnv* jni, jobject self, jmethodID id, va_list arguments) {
    return newRef(instanceCall(jni, "CallObjectMethodV", self, id, 'L', arguments).value.object);
}

jobject JNICALL callObjectMethodOperation(JNIEnv* jni, jobject self, jmethodID id, ...) {
    va_list arguments;
    va_start(arguments, id);
    const auto result = instanceCall(jni, "CallObjectMethod", self, id, 'L', arguments);
    va_end(arguments);
    return newRef(result.value.object);
}

void JNICALL deleteLocalRefOperation(JNIEnv* jni, jobject ref) {
    // The third argument marks operations that JNI allows while an exception is pending:
    // DeleteLocalRef, ReleaseStringUTFChars and the three Exception functions pass it.
    Env* env = enterOperation(jni, "DeleteLocalRef", true);
    if (!env || !ref) return;
    const auto object = resolve(env, ref, "DeleteLocalRef");
    if (!object) return;
    record("DeleteLocalRef", {nameOf(*object)});
    // The reference is flagged and not freed here, so the pointer the launcher still holds does
    // not dangle through this call. The object behind it is untouched.
    reinterpret_cast<Ref*>(ref)->deleted = true;
}

// ---- strings and arrays ----

jcharArray JNICALL newCharArrayOperation(JNIEnv* jni, jsize length) {
    Env* env = enterOperation(jni, "NewCharArray");
    if (!env) return nullptr;
    record("NewCharArray", {std::to_wstring(length)});
    if (length < 0) {
        throwNew(env, "java/lang/NegativeArraySizeException", std::to_wstring(length));
        return nullptr;
    }
    Object* array = newObject(findClass("[C"));
    // The units start at zero, as in a new char[] in Java; length 0 gives a valid empty array.
    array->chars.assign(static_cast<std::size_t>(length), L'\0');
    return static_cast<jcharArray>(newRef(array));
}

void JNICALL setCharArrayRegionOperation(JNIEnv* jni, jcharArray ref, jsize start, jsize length, const jchar* units) {
    Env* env = enterOperation(jni, "SetCharArrayRegion");
    if (!env) return;
    Object* array = objectOf(env, ref, "[C", "SetCharArrayRegion");
    if (!array) return;
    const auto size = static_cast<long long>(array->chars.size());
    // The sum is formed in 64 bits, since start 2147483647 and length 1 would overflow a jsize.
    // With 5 units in the array, start 3 and length 4 reach 7 and are refused, while start 5 with
    // length 0 is allowed.
    if (start < 0 || length < 0 || static_cast<long long>(start) + length > size) {
        record("SetCharArrayRegion", {std::to_wstring(start), std::to_wstring(length), L"out of bounds"});
        throwNew(env, "java/lang/ArrayIndexOutOfBoundsException",
                 L"Array region " + std::to_wstring(start) + L".." + std::to_wstring(static_cast<long long>(start) + length) +
                     L" out of bounds for length " + std::to_wstring(size));
        return;
    }
    if (length > 0 && !units) {
        unexpectedCall(env, "SetCharArrayRegion", L"a null buffer");
        return;
    }
    // wchar_t is 16 bits wide on Windows, like jchar, so the units are copied one for one and a
    // surrogate pair stays two units. The cast in the record below relies on the same match.
    for (jsize i = 0; i < length; ++i) array->chars[static_cast<std::size_t>(start + i)] = static_cast<wchar_t>(units[i]);
    record("SetCharArrayRegion",
           {std::to_wstring(start), std::to_wstring(length), std::wstring(reinterpret_cast<const wchar_t*>(units), static_cast<std::size_t>(length))});
}

jobjectArray JNICALL newObjectArrayOperation(JNIEnv* jni, jsize length, jclass elementClass, jobject initial) {
    Env* env = enterOperation(jni, "NewObjectArray");
    if (!env) return nullptr;
    const ClassInfo* elementType = classOf(env, elementClass, "NewObjectArray");
    if (!elementType) return nullptr;
    // A null initial value is fine and gives an array of nulls; only a reference that does not
    // resolve stops the operation.
    const auto first = resolve(env, initial, "NewObjectArray");
    if (!first) return nullptr;
    record("NewObjectArray", {std::to_wstring(length), nameOf(elementType)});
    if (length < 0) {
        throwNew(env, "java/lang/NegativeArraySizeException", std::to_wstring(length));
        return nullptr;
    }
    // For java/lang/String the name is "[Ljava/lang/String;", the one that main and secondaryMain
    // insist on. An array type the model lacks falls back to Object[], while elementType keeps the
    // class asked for, so SetObjectArrayElement can still check what is stored.
    const ClassInfo* arrayType = findClass("[L" + elementType->name + ";");
    Object* array = newObject(arrayType ? arrayType : findClass("[Ljava/lang/Object;"));
    array->elementType = elementType;
    array->elements.assign(static_cast<std::size_t>(length), *first);
    return static_cast<jobjectArray>(newRef(array));
}

void JNICALL setObjectArrayElementOperation(JNIEnv* jni, jobjectArray ref, jsize index, jobject value) {
    Env* env = enterOperation(jni, "SetObjectArrayElement");
    if (!env) return;
    Object* array = objectOf(env, ref, nullptr, "SetObjectArrayElement");
    if (!array) return;
    // elementType is what tells an object array from other objects; NewObjectArray sets it, and
    // NewCharArray does not.
    if (!array->elementType) {
        unexpectedCall(env, "SetObjectArrayElement", L"a " + nameOf(array) + L" is not an object array");
        return;
    }
    const auto element = resolve(env, value, "SetObjectArrayElement");
    if (!element) return;
    const auto size = static_cast<long long>(array->elements.size());
    // Recorded before the tests on index and type, so a refused store is on record as well.
    record("SetObjectArrayElement", {std::to_wstring(index), *element ? Field((*element)->text) : Field(std::nullopt)});
    if (index < 0 || index >= size) {
        throwNew(env, "java/lang/ArrayIndexOutOfBoundsException",
                 L"Index " + std::to_wstring(index) + L" out of bounds for length " + std::to_wstring(size));
        return;
    }
    // Null may be stored whatever the element type, so just real objects are compared with it.
    if (*element && !(*element)->type->isSubclassOf(array->elementType)) {
        throwNew(env, "java/lang/ArrayStoreException", nameOf(*element));
        return;
    }
    array->elements[static_cast<std::size_t>(index)] = *element;
}

const char* JNICALL getStringUtfCharsOperation(JNIEnv* jni, jstring ref, jboolean* isCopy) {
    Env* env = enterOperation(jni, "GetStringUTFChars");
    if (!env) return nullptr;
    Object* string = objectOf(env, ref, "java/lang/String", "GetStringUTFChars");
    if (!string) return nullptr;
    record("GetStringUTFChars", {string->text});
    const std::string bytes = toModifiedUtf8(string->text);
    auto buffer = std::make_unique<char[]>(bytes.size() + 1);
    // The count includes the terminating zero. Modified UTF-8 writes U+0000 as two non-zero bytes,
    // so the first zero byte the caller meets is the real end.
    std::memcpy(buffer.get(), bytes.c_str(), bytes.size() + 1);
    if (isCopy) *isCopy = JNI_TRUE;
    Vm& machine = vm();
    // The lock spans both the insertion and the read of back(), so another thread's buffer cannot
    // come between them. Moving a unique_ptr does not move its characters, so the pointer handed
    // out stays good until ReleaseStringUTFChars erases the entry.
    std::lock_guard guard(machine.lock);
    machine.utfBuffers.push_back(std::move(buffer));
    return machine.utfBuffers.back().get();
}

void JNICALL releaseStringUtfCharsOperation(JNIEnv* jni, jstring ref, const char* chars) {
    Env* env = enterOperation(jni, "ReleaseStringUTFChars", true);
    if (!env) return;
    Object* string = objectOf(env, ref, "java/lang/String", "ReleaseStringUTFChars");
    if (!string) return;
    Vm& machine = vm();
    std::lock_guard guard(machine.lock);
    for (auto it = machine.utfBuffers.begin(); it != machine.utfBuffers.end(); ++it) {
        // Matched by address, not by text: a copy of the characters is not accepted, nor is a
        // second release, as the first has erased the entry and freed the buffer.
        if (it->get() == chars) {
            record("ReleaseStringUTFChars", {string->text});
            machine.utfBuffers.erase(it);
            return;
        }
    }
    unexpectedCall(env, "ReleaseStringUTFChars", L"characters not handed out by GetStringUTFChars");
}

// ---- exceptions ----

jthrowable JNICALL exceptionOccurredOperation(JNIEnv* jni) {
    Env* env = enterOperation(jni, "ExceptionOccurred", true);
    if (!env) return nullptr;
    record("ExceptionOccurred", {env->pending ? Field(nameOf(env->pending)) : Field(std::nullopt)});
    // Looking does not clear: the exception stays pending, and the launcher still has to call
    // ExceptionClear or ExceptionDescribe.
    return static_cast<jthrowable>(newRef(env->pending));
}

// As HotSpot does: the uncaught-exception handler's text on System.err.
void JNICALL exceptionDescribeOperation(JNIEnv* jni) {
    Env* env = enterOperation(jni, "ExceptionDescribe", true);
    if (!env) return;
    Object* exception = env->pending;
    Object* err = vm().systemErr;
    record("ExceptionDescribe", {exception ? Field(nameOf(exception)) : Field(std::nullopt), streamName(err)});
    if (!exception) return;
    // Cleared before the text is printed, so describeException starts with nothing pending and the
    // launcher needs no ExceptionClear afterwards. The local pointer keeps hold of the exception.
    env->pending = nullptr;
    describeException(env, exception);
}

jint JNICALL throwOperation(JNIEnv* jni, jthrowable ref) {
    Env* env = enterOperation(jni, "Throw");
    if (!env) return JNI_ERR;
    Object* exception = objectOf(env, ref, nullptr, "Throw");
    if (!exception) return JNI_ERR;
    const ClassInfo* throwable = findClass("java/lang/Throwable");
    // The parameter's C++ type proves nothing about the object, since a cast can turn any jobject
    // into a jthrowable.
    if (!exception->type->isSubclassOf(throwable)) {
        unexpectedCall(env, "Throw", L"a " + nameOf(exception) + L" is not a Throwable");
        return JNI_ERR;
    }
    record("Throw", {nameOf(exception)});
    // Takes the place of an exception that was already pending.
    env->pending = exception;
    return JNI_OK;
}

void JNICALL exceptionClearOperation(JNIEnv* jni) {
    Env* env = enterOperation(jni, "ExceptionClear", true);
    if (!env) return;
    record("ExceptionClear", {env->pending ? Field(nameOf(env->pending)) : Field(std::nullopt)});
    env->pending = nullptr;
}

JNINativeInterface_ makeNativeInterface() {
    JNINativeInterface_ table;
    // Has to come first, because it fills the table and would overwrite the assignments below. A
    // slot that is not assigned, such as the A forms of the Call functions, keeps its
    // unexpected-call filler.
    fillWithUnexpectedSlots(table);
    table.FindClass = findClassOperation;
    table.GetMethodID = getMethodIdOperation;
    table.GetStaticMethodID = getStaticMethodIdOperation;
    table.GetObjectClass = getObjectClassOperation;
    table.IsInstanceOf = isInstanceOfOperation;
    table.Throw = throwOperation;
    table.NewObject = newObjectOperation;
    table.NewObjectV = newObjectVOperation;
    table.CallStaticVoidMethod = callStaticVoidMethodOperation;
    table.CallStaticVoidMethodV = callStaticVoidMethodVOperation;
    table.CallStaticIntMethod = callStaticIntMethodOperation;
    table.CallStaticIntMethodV = callStaticIntMethodVOperation;
    table.CallStaticObjectMethod = callStaticObjectMethodOperation;
    table.CallStaticObjectMethodV = callStaticObjectMethodVOperation;
    table.CallVoidMethod = callVoidMethodOperation;
    table.CallVoidMethodV = callVoidMethodVOperation;
    table.CallObjectMethod = callObjectMethodOperation;
    table.CallObjectMethodV = callObjectMethodVOperation;
    table.DeleteLocalRef = deleteLocalRefOperation;
    table.NewCharArray = newCharArrayOperation;
    table.SetCharArrayRegion = setCharArrayRegionOperation;
    table.NewObjectArray = newObjectArrayOperation;
    table.SetObjectArrayElement = setObjectArrayElementOperation;
    table.GetStringUTFChars = getStringUtfCharsOperation;
    table.ReleaseStringUTFChars = releaseStringUtfCharsOperation;
    table.ExceptionOccurred = exceptionOccurredOperation;
    table.ExceptionDescribe = exceptionDescribeOperation;
    table.ExceptionClear = exceptionClearOperation;
    return table;
}

} // namespace

const JNINativeInterface_* nativeInterface() {
    // Built once on the first call, which C++ makes thread-safe for a function-local static, and
    // kept at the same address from then on.
    static const JNINativeInterface_ table = makeNativeInterface();
    return &table;
}

} // namespace testjvm
