// Every slot of the JNI function tables that the test JVM does not answer
// records an "unexpected" event and fails loudly, so that a test sees at
// once when the launcher uses an operation that nobody expected it to use.
#include "vm.h"

#include <cstddef>
#include <cstring>
#include <utility>

namespace testjvm {

namespace {

// The names of the JNIEnv operations, in any order; the compiler checks each
// against the table, and the count check below that none is missing.
#define TESTJVM_ENV_SLOTS(X) \
    X(GetVersion) X(DefineClass) X(FindClass) X(FromReflectedMethod) X(FromReflectedField) \
    X(ToReflectedMethod) X(GetSuperclass) X(IsAssignableFrom) X(ToReflectedField) X(Throw) \
    X(ThrowNew) X(ExceptionOccurred) X(ExceptionDescribe) X(ExceptionClear) X(FatalError) \
    X(PushLocalFrame) X(PopLocalFrame) X(NewGlobalRef) X(DeleteGlobalRef) X(DeleteLocalRef) \
    X(IsSameObject) X(NewLocalRef) X(EnsureLocalCapacity) X(AllocObject) X(NewObject) \
    X(NewObjectV) X(NewObjectA) X(GetObjectClass) X(IsInstanceOf) X(GetMethodID) \
    X(CallObjectMethod) X(CallObjectMethodV) X(CallObjectMethodA) X(CallBooleanMethod) X(CallBooleanMethodV) \
    X(CallBooleanMethodA) X(CallByteMethod) X(CallByteMethodV) X(CallByteMethodA) X(CallCharMethod) \
    X(CallCharMethodV) X(CallCharMethodA) X(CallShortMethod) X(CallShortMethodV) X(CallShortMethodA) \
    X(CallIntMethod) X(CallIntMethodV) X(CallIntMethodA) X(CallLongMethod) X(CallLongMethodV) \
    X(CallLongMethodA) X(CallFloatMethod) X(CallFloatMethodV) X(CallFloatMethodA) X(CallDoubleMethod) \
    X(CallDoubleMethodV) X(CallDoubleMethodA) X(CallVoidMethod) X(CallVoidMethodV) X(CallVoidMethodA) \
    X(CallNonvirtualObjectMethod) X(CallNonvirtualObjectMethodV) X(CallNonvirtualObjectMethodA) X(CallNonvirtualBooleanMethod) X(CallNonvirtualBooleanMethodV) \
    X(CallNonvirtualBooleanMethodA) X(CallNonvirtualByteMethod) X(CallNonvirtualByteMethodV) X(CallNonvirtualByteMethodA) X(CallNonvirtualCharMethod) \
    X(CallNonvirtualCharMethodV) X(CallNonvirtualCharMethodA) X(CallNonvirtualShortMethod) X(CallNonvirtualShortMethodV) X(CallNonvirtualShortMethodA) \
    X(CallNonvirtualIntMethod) X(CallNonvirtualIntMethodV) X(CallNonvirtualIntMethodA) X(CallNonvirtualLongMethod) X(CallNonvirtualLongMethodV) \
    X(CallNonvirtualLongMethodA) X(CallNonvirtualFloatMethod) X(CallNonvirtualFloatMethodV) X(CallNonvirtualFloatMethodA) X(CallNonvirtualDoubleMethod) \
    X(CallNonvirtualDoubleMethodV) X(CallNonvirtualDoubleMethodA) X(CallNonvirtualVoidMethod) X(CallNonvirtualVoidMethodV) X(CallNonvirtualVoidMethodA) \
    X(GetFieldID) X(GetObjectField) X(GetBooleanField) X(GetByteField) X(GetCharField) \
    X(GetShortField) X(GetIntField) X(GetLongField) X(GetFloatField) X(GetDoubleField) \
    X(SetObjectField) X(SetBooleanField) X(SetByteField) X(SetCharField) X(SetShortField) \
    X(SetIntField) X(SetLongField) X(SetFloatField) X(SetDoubleField) X(GetStaticMethodID) \
    X(CallStaticObjectMethod) X(CallStaticObjectMethodV) X(CallStaticObjectMethodA) X(CallStaticBooleanMethod) X(CallStaticBooleanMethodV) \
    X(CallStaticBooleanMethodA) X(CallStaticByteMethod) X(CallStaticByteMethodV) X(CallStaticByteMethodA) X(CallStaticCharMethod) \
    X(CallStaticCharMethodV) X(CallStaticCharMethodA) X(CallStaticShortMethod) X(CallStaticShortMethodV) X(CallStaticShortMethodA) \
    X(CallStaticIntMethod) X(CallStaticIntMethodV) X(CallStaticIntMethodA) X(CallStaticLongMethod) X(CallStaticLongMethodV) \
    X(CallStaticLongMethodA) X(CallStaticFloatMethod) X(CallStaticFloatMethodV) X(CallStaticFloatMethodA) X(CallStaticDoubleMethod) \
    X(CallStaticDoubleMethodV) X(CallStaticDoubleMethodA) X(CallStaticVoidMethod) X(CallStaticVoidMethodV) X(CallStaticVoidMethodA) \
    X(GetStaticFieldID) X(GetStaticObjectField) X(GetStaticBooleanField) X(GetStaticByteField) X(GetStaticCharField) \
    X(GetStaticShortField) X(GetStaticIntField) X(GetStaticLongField) X(GetStaticFloatField) X(GetStaticDoubleField) \
    X(SetStaticObjectField) X(SetStaticBooleanField) X(SetStaticByteField) X(SetStaticCharField) X(SetStaticShortField) \
    X(SetStaticIntField) X(SetStaticLongField) X(SetStaticFloatField) X(SetStaticDoubleField) X(NewString) \
    X(GetStringLength) X(GetStringChars) X(ReleaseStringChars) X(NewStringUTF) X(GetStringUTFLength) \
    X(GetStringUTFChars) X(ReleaseStringUTFChars) X(GetArrayLength) X(NewObjectArray) X(GetObjectArrayElement) \
    X(SetObjectArrayElement) X(NewBooleanArray) X(NewByteArray) X(NewCharArray) X(NewShortArray) \
    X(NewIntArray) X(NewLongArray) X(NewFloatArray) X(NewDoubleArray) X(GetBooleanArrayElements) \
    X(GetByteArrayElements) X(GetCharArrayElements) X(GetShortArrayElements) X(GetIntArrayElements) X(GetLongArrayElements) \
    X(GetFloatArrayElements) X(GetDoubleArrayElements) X(ReleaseBooleanArrayElements) X(ReleaseByteArrayElements) X(ReleaseCharArrayElements) \
    X(ReleaseShortArrayElements) X(ReleaseIntArrayElements) X(ReleaseLongArrayElements) X(ReleaseFloatArrayElements) X(ReleaseDoubleArrayElements) \
    X(GetBooleanArrayRegion) X(GetByteArrayRegion) X(GetCharArrayRegion) X(GetShortArrayRegion) X(GetIntArrayRegion) \
    X(GetLongArrayRegion) X(GetFloatArrayRegion) X(GetDoubleArrayRegion) X(SetBooleanArrayRegion) X(SetByteArrayRegion) \
    X(SetCharArrayRegion) X(SetShortArrayRegion) X(SetIntArrayRegion) X(SetLongArrayRegion) X(SetFloatArrayRegion) \
    X(SetDoubleArrayRegion) X(RegisterNatives) X(UnregisterNatives) X(MonitorEnter) X(MonitorExit) \
    X(GetJavaVM) X(GetStringRegion) X(GetStringUTFRegion) X(GetPrimitiveArrayCritical) X(ReleasePrimitiveArrayCritical) \
    X(GetStringCritical) X(ReleaseStringCritical) X(NewWeakGlobalRef) X(DeleteWeakGlobalRef) X(ExceptionCheck) \
    X(NewDirectByteBuffer) X(GetDirectBufferAddress) X(GetDirectBufferCapacity) X(GetObjectRefType) X(GetModule)

// The same kind of list for the JavaVM table: X is applied to each name, so one list serves both
// the count check and the name table.
#define TESTJVM_INVOKE_SLOTS(X) \
    X(DestroyJavaVM) X(AttachCurrentThread) X(DetachCurrentThread) X(GetEnv) X(AttachCurrentThreadAsDaemon)

// Both tables of jni.h begin with reserved pointers that are no operations: four in the JNIEnv
// table, three in the JavaVM table. They have no names and get no stubs.
constexpr std::size_t envReservedSlots = 4;
constexpr std::size_t invokeReservedSlots = 3;
// The tables consist of nothing but pointers, so their size divided by that of a pointer is the
// number of slots, reserved ones included.
constexpr std::size_t envSlotCount = sizeof(JNINativeInterface_) / sizeof(void*);
constexpr std::size_t invokeSlotCount = sizeof(JNIInvokeInterface_) / sizeof(void*);

// Turns each listed name into "+1", so that the list becomes a sum the compiler can work out.
#define TESTJVM_COUNT(name) +1
// Expands to 4 +1 +1 ... == envSlotCount. A jni.h whose table has one more operation makes the sum
// one short and stops the build here, until the name is added to the list.
static_assert(envReservedSlots TESTJVM_ENV_SLOTS(TESTJVM_COUNT) == envSlotCount,
              "every JNIEnv operation of jni.h is named");
// The five JavaVM names and the three reserved slots have to make up the whole table of eight.
static_assert(invokeReservedSlots TESTJVM_INVOKE_SLOTS(TESTJVM_COUNT) == invokeSlotCount,
              "every JavaVM operation of jni.h is named");
#undef TESTJVM_COUNT

// Gives the stubs the name of the operation for their slot number. The arrays are indexed by the
// position in the real table, not in the lists above, which is why those may be in any order.
// Reserved slots keep a null name, which no stub looks up.
struct SlotNames {
    const char* env[envSlotCount] = {};
    const char* invoke[invokeSlotCount] = {};
    SlotNames() {
// The member's byte offset divided by the pointer size is its slot: GetVersion, the first after
// the reserved ones, is at byte 32 on x64, and 32 / 8 = 4. A name that jni.h does not have fails
// to compile at offsetof.
#define TESTJVM_ENV_NAME(name) env[offsetof(JNINativeInterface_, name) / sizeof(void*)] = #name;
#define TESTJVM_INVOKE_NAME(name) invoke[offsetof(JNIInvokeInterface_, name) / sizeof(void*)] = #name;
        // The macros bring their own semicolons, so each list unfolds into one assignment per
        // name.
        TESTJVM_ENV_SLOTS(TESTJVM_ENV_NAME)
        TESTJVM_INVOKE_SLOTS(TESTJVM_INVOKE_NAME)
#undef TESTJVM_ENV_NAME
#undef TESTJVM_INVOKE_NAME
    }
};

// Built at the first unexpected call and shared from then on. Initialisation of a local static is
// thread-safe, so stubs called on several threads at once see a complete table.
const SlotNames& slotNames() {
    static const SlotNames names;
    return names;
}

// Every JNI operation takes its JNIEnv or JavaVM first; the other arguments
// are the caller's to clean up on x64, so one shape serves every slot.
template <std::size_t Slot>
void* JNICALL unexpectedEnvSlot(JNIEnv* jni) {
    // The slot number is part of the function's type, so every slot has a function of its own and
    // can tell which operation was called without looking at the table.
    unexpectedCall(knownEnv(jni), slotNames().env[Slot], L"no test expected the launcher to call this");
    // Matters only when unexpectedCall comes back, as in the "fail" mode of the script. A caller
    // expecting a pointer or an integer reads this as null or 0.
    return nullptr;
}

// The counterpart for the JavaVM table. These operations receive no JNIEnv, so the event is
// reported with the one of the calling thread.
template <std::size_t Slot>
void* JNICALL unexpectedInvokeSlot(JavaVM*) {
    unexpectedCall(envOfCurrentThread(), slotNames().invoke[Slot], L"no test expected the launcher to call this");
    // Null would read as JNI_OK, that is success. JNI_ERR is -1, and widening it through intptr_t
    // keeps the sign, so that a caller taking a jint sees -1.
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(JNI_ERR));
}

// Puts one stub into each slot from First on. The sequence counts from 0 and First is added to it:
// with First = 4, index 0 becomes Stub<4> and lands in slot 4. Table, Stub and First are named by
// the caller, while Slots is deduced from the argument.
template <typename Table, template <std::size_t> class Stub, std::size_t First, std::size_t... Slots>
void fill(Table& table, std::index_sequence<Slots...>) {
    void* stubs[] = {Stub<First + Slots>::address()...};
    // Copied as bytes because the members all have different function pointer types and cannot be
    // assigned in a loop. Starting at First leaves the reserved slots alone, and the length of the
    // sequence has to be the slot count minus First, or the copy would miss the end of the table.
    std::memcpy(reinterpret_cast<char*>(&table) + First * sizeof(void*), stubs, sizeof stubs);
}

// Wraps the function template in a class, since only a class template can be handed to fill as its
// Stub parameter.
template <std::size_t Slot>
struct EnvStub {
    static void* address() { return reinterpret_cast<void*>(&unexpectedEnvSlot<Slot>); }
};
// The same wrapper for the JavaVM stubs, so that one fill serves both tables.
template <std::size_t Slot>
struct InvokeStub {
    static void* address() { return reinterpret_cast<void*>(&unexpectedInvokeSlot<Slot>); }
};

} // namespace

// Overwrites the whole table, so it has to run before the operations that the test JVM does answer
// are entered; afterwards it would replace them with stubs.
void fillWithUnexpectedSlots(JNINativeInterface_& table) {
    // Sets the reserved slots to null, as fill does not touch them.
    std::memset(&table, 0, sizeof table);
    fill<JNINativeInterface_, EnvStub, envReservedSlots>(
        table, std::make_index_sequence<envSlotCount - envReservedSlots>());
}

// The JavaVM table is treated alike, and the same order applies: first the stubs, then the real
// operations.
void fillWithUnexpectedSlots(JNIInvokeInterface_& table) {
    std::memset(&table, 0, sizeof table);
    // Eight slots minus three reserved ones leave five stubs, for slots 3 to 7.
    fill<JNIInvokeInterface_, InvokeStub, invokeReservedSlots>(
        table, std::make_index_sequence<invokeSlotCount - invokeReservedSlots>());
}



} // namespace testjvm
