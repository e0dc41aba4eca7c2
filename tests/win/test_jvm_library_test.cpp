// The test JVM library on its own: loaded by full path from a runtime folder
// and driven as the launcher drives a JVM, it answers the JNI operations the
// way a JVM does, behaves as scripted and records what it received.
#include "support/driver/process_driver.h"
#include "support/test_runtime.h"

#include <gtest/gtest.h>

#include <jni.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

using testjvm::Script;
using testsupport::JvmVariant;
using testsupport::RecordedOption;
using testsupport::RuntimeRecord;
using testsupport::TestRuntime;

using CreateJavaVm = jint(JNICALL*)(JavaVM**, void**, void*);
using GetDefaultInitArgs = jint(JNICALL*)(void*);
using FindClassFromBootLoader = jclass(JNICALL*)(JNIEnv*, const char*);

// Slash form, as FindClass takes it. checkAndLoadMain wants the dotted form instead, so the tests
// spell that one out. The literals "com/example/App" further down have to stay equal to this
// value.
const std::wstring mainClass = L"com/example/App";

// The JDK 1.1 record's leading fields, as a launcher lays them out.
struct Jdk11InitArgsHead {
    // Goes both ways: the caller puts the requested version in, and the call replaces it with the
    // version it answers with.
    jint version;
    char** properties;
    jint checkSource;
    jint nativeStackSize;
    jint javaStackSize;
    // Room behind the named fields, 64 jints or 256 bytes, so that a callee filling in a longer
    // record stays inside this struct.
    jint rest[64];
};

// Both hooks do nothing and return. Their addresses are what matters: create() passes them as
// extraInfo, and a test can see from the record that the pointer arrived.
void JNICALL exitHook(jint) {}
void JNICALL abortHook() {}

// The baseline that tests adjust before handing it to load(). A field changed after load() has no
// effect on the runtime already built from it.
Script scriptWithMainClass() {
    Script script;
    script.mainClass = mainClass;
    script.unexpected = testjvm::UnexpectedCallMode::Fail;  // the test process must survive misuse
    return script;
}

// Holds one runtime folder, one loaded library and at most one live VM per test. The order is
// load(), then create() or createOrFail(), then JNI calls through env, then record() to see what
// the library noted. The helpers without a JNIEnv parameter use env and so belong on the thread
// that created the VM; javaString and stringArray take the environment, so an attached thread can
// use them too.
class TestJvmLibrary : public testing::Test {
public:
    // Runs after a failed ASSERT as well, so each step checks what was reached. The VM has to go
    // first, because DestroyJavaVM is code inside the module that FreeLibrary may unmap. A test
    // that sets vm by hand must leave it null or valid.
    void TearDown() override {
        if (vm && !destroyed) vm->DestroyJavaVM();
        if (module) FreeLibrary(module);
    }

    // A null module stops the helper before the lookups, but a fatal assertion in a helper leaves
    // just that helper, and the test body runs on. Missing exports are no failure here: their
    // pointers simply stay null, which the variant tests check.
    void load(const Script& script = scriptWithMainClass(), JvmVariant variant = JvmVariant::Complete) {
        runtime = std::make_unique<TestRuntime>(variant, script);
        module = LoadLibraryW(runtime->jvmLibraryPath().c_str());
        ASSERT_NE(module, nullptr) << GetLastError();
        createJavaVm = symbol<CreateJavaVm>("JNI_CreateJavaVM");
        defaultInitArgs = symbol<GetDefaultInitArgs>("JNI_GetDefaultJavaVMInitArgs");
        findBootClass = symbol<FindClassFromBootLoader>("JVM_FindClassFromBootLoader");
    }

    // Gives null for an export the library lacks, since GetProcAddress does. The step through
    // void* avoids compiler warnings about casting between unrelated function pointer types.
    template <typename Function>
    Function symbol(const char* name) const {
        return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }

    // JNI_CreateJavaVM as the launcher calls it: its options, then "abort"
    // and "exit" with their hooks.
    jint create(const std::vector<std::string>& options = {}, jint version = JNI_VERSION_1_2) {
        // The entries point into the caller's strings without copying them, so options must
        // outlive the call. Two hooks are added at the end: four options make nOptions 6, none
        // make it 2.
        std::vector<JavaVMOption> array;
        for (const auto& option : options) array.push_back({const_cast<char*>(option.c_str()), nullptr});
        array.push_back({const_cast<char*>("abort"), reinterpret_cast<void*>(&abortHook)});
        array.push_back({const_cast<char*>("exit"), reinterpret_cast<void*>(&exitHook)});
        JavaVMInitArgs arguments{};
        arguments.version = version;
        arguments.nOptions = static_cast<jint>(array.size());
        arguments.options = array.data();
        arguments.ignoreUnrecognized = JNI_FALSE;
        // Writes straight into the members vm and env. A second call therefore overwrites the
        // pointers of the first VM, and a test that makes one has to save and restore vm.
        return createJavaVm(&vm, reinterpret_cast<void**>(&env), &arguments);
    }

    // Returns void because the fatal gtest assertions can't be used in a function that returns a
    // value.
    void createOrFail() {
        ASSERT_EQ(create(), JNI_OK);
        ASSERT_NE(vm, nullptr);
        ASSERT_NE(env, nullptr);
    }

    // Sets the flag that keeps TearDown from destroying the same VM again. Use this rather than
    // calling vm->DestroyJavaVM() directly in a test.
    void destroy() {
        ASSERT_EQ(vm->DestroyJavaVM(), JNI_OK);
        destroyed = true;
    }

    // Goes through a char array and the String(char[]) constructor, so UTF-16 units arrive
    // unchanged, even a lone surrogate. NewStringUTF is no alternative: the library treats it as
    // an unexpected call. The cast holds because wchar_t has 16 bits on Windows, and the length
    // counts units, so U+1D11E counts as 2.
    jstring javaString(JNIEnv* e, const std::wstring& text) {
        jclass string = e->FindClass("java/lang/String");
        jmethodID constructor = e->GetMethodID(string, "<init>", "([C)V");
        jcharArray chars = e->NewCharArray(static_cast<jsize>(text.size()));
        e->SetCharArrayRegion(chars, 0, static_cast<jsize>(text.size()), reinterpret_cast<const jchar*>(text.data()));
        auto* result = static_cast<jstring>(e->NewObject(string, constructor, chars));
        e->DeleteLocalRef(chars);
        return result;
    }

    // An empty list gives an array of length 0, not null. The environment must be the calling
    // thread's own, which is why it is a parameter.
    jobjectArray stringArray(JNIEnv* e, const std::vector<std::wstring>& texts) {
        jobjectArray array = e->NewObjectArray(static_cast<jsize>(texts.size()), e->FindClass("java/lang/String"), nullptr);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            jstring element = javaString(e, texts[i]);
            e->SetObjectArrayElement(array, static_cast<jsize>(i), element);
            // The array keeps the string reachable, so the local reference can go at once and
            // references don't pile up with the number of elements.
            e->DeleteLocalRef(element);
        }
        return array;
    }

    // Copies the bytes before releasing them, because the pointer is invalid afterwards. The
    // result is modified UTF-8, not standard UTF-8, and a null answer becomes an empty string.
    std::string utfChars(jstring string) {
        const char* chars = env->GetStringUTFChars(string, nullptr);
        std::string bytes = chars ? chars : "";
        if (chars) env->ReleaseStringUTFChars(string, chars);
        return bytes;
    }

    // The pending exception's class name, cleared; empty when none.
    std::string takeException() {
        // The exception is cleared before its text is fetched, since exceptionText makes JNI calls
        // and those are warned about while an exception is pending. The local reference stays
        // valid after the clear.
        jthrowable exception = env->ExceptionOccurred();
        if (!exception) return {};
        env->ExceptionClear();
        return exceptionText(exception);
    }

    // printStackTrace into a buffer, the way the exception dialog gets it.
    std::string exceptionText(jthrowable exception) {
        // Chains PrintStream onto ByteArrayOutputStream, lets the exception print itself there and
        // reads the buffer back with toString. Call it with no exception pending. Printed lines
        // end in "\r\n", so expected texts need that ending too.
        jclass bufferClass = env->FindClass("java/io/ByteArrayOutputStream");
        jobject buffer = env->NewObject(bufferClass, env->GetMethodID(bufferClass, "<init>", "()V"));
        jclass printClass = env->FindClass("java/io/PrintStream");
        jobject print = env->NewObject(printClass, env->GetMethodID(printClass, "<init>", "(Ljava/io/OutputStream;)V"), buffer);
        jmethodID printStackTrace = env->GetMethodID(env->GetObjectClass(exception), "printStackTrace", "(Ljava/io/PrintStream;)V");
        env->CallVoidMethod(exception, printStackTrace, print);
        jmethodID toString = env->GetMethodID(env->GetObjectClass(buffer), "toString", "()Ljava/lang/String;");
        return utfChars(static_cast<jstring>(env->CallObjectMethod(buffer, toString)));
    }

    // Returns null and leaves the exception pending when the file can't be opened; the caller has
    // to look at it or clear it. With append false, existing content is dropped.
    jobject fileStream(const std::wstring& path, bool append) {
        jclass type = env->FindClass("java/io/FileOutputStream");
        return env->NewObject(type, env->GetMethodID(type, "<init>", "(Ljava/lang/String;Z)V"), javaString(env, path),
                              static_cast<jboolean>(append));
    }

    // System.setOut or setErr with a print stream on a file.
    void redirect(const char* setter, const std::wstring& path, bool append) {
        // The two setters share one signature, so the name alone selects the stream. The file must
        // be in an existing folder, otherwise the first assertion ends the helper with the
        // exception still pending.
        jobject file = fileStream(path, append);
        ASSERT_NE(file, nullptr);
        jclass printClass = env->FindClass("java/io/PrintStream");
        jobject print = env->NewObject(printClass, env->GetMethodID(printClass, "<init>", "(Ljava/io/OutputStream;)V"), file);
        jclass system = env->FindClass("java/lang/System");
        env->CallStaticVoidMethod(system, env->GetStaticMethodID(system, setter, "(Ljava/io/PrintStream;)V"), print);
        ASSERT_EQ(env->ExceptionOccurred(), nullptr);
    }

    // Doesn't look at exceptions after the call, so one thrown by main is still pending when this
    // returns. The tests with MainEnd::Throw build on that.
    void callMain(const std::vector<std::wstring>& arguments = {}) {
        jclass application = env->FindClass("com/example/App");
        ASSERT_NE(application, nullptr);
        jmethodID main = env->GetStaticMethodID(application, "main", "([Ljava/lang/String;)V");
        ASSERT_NE(main, nullptr);
        env->CallStaticVoidMethod(application, main, stringArray(env, arguments));
    }

    RuntimeRecord record() const { return runtime->record(); }

    // For tests in which each JNI call is meant to be legal. Comparing with empty vectors instead
    // of asking empty() makes a failure print the offending entries.
    void expectCleanRecord() const {
        const auto r = record();
        EXPECT_EQ(r.unexpectedCalls(), std::vector<std::wstring>{});
        EXPECT_EQ(r.warnings(), std::vector<std::wstring>{});
        EXPECT_FALSE(r.has("script-error"));
    }

    // A place for the log files of the stream tests, apart from the runtime folder.
    testsupport::TempFolder files{L"jvmfiles"};
    std::unique_ptr<TestRuntime> runtime;
    HMODULE module = nullptr;
    CreateJavaVm createJavaVm = nullptr;
    GetDefaultInitArgs defaultInitArgs = nullptr;
    FindClassFromBootLoader findBootClass = nullptr;
    // Filled in by create(), together with env. The VM pointer may be used from other threads,
    // while env is tied to the thread that called create().
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    bool destroyed = false;
};

// ---- exports and creation ----

struct VariantCase {
    // The variant to load and, for each of the three exports, whether its lookup should succeed.
    JvmVariant variant;
    bool create, defaults, bootLoader;
};

class TestJvmVariants : public TestJvmLibrary, public testing::WithParamInterface<VariantCase> {};

// Creates no VM, as one of the variants has no function to do it with. vm stays null, so TearDown
// just unloads the library.
TEST_P(TestJvmVariants, ExportWhatTheirNameSays) {
    load(scriptWithMainClass(), GetParam().variant);
    EXPECT_EQ(createJavaVm != nullptr, GetParam().create);
    EXPECT_EQ(defaultInitArgs != nullptr, GetParam().defaults);
    EXPECT_EQ(findBootClass != nullptr, GetParam().bootLoader);
}

// The complete library first, then one row for each export left out. Each row has at most one
// false, which shows that dropping one export doesn't take another with it.
INSTANTIATE_TEST_SUITE_P(Variants, TestJvmVariants,
                         testing::Values(VariantCase{JvmVariant::Complete, true, true, true},
                                         VariantCase{JvmVariant::WithoutFindClassFromBootLoader, true, true, false},
                                         VariantCase{JvmVariant::WithoutCreateJavaVm, false, true, true},
                                         VariantCase{JvmVariant::WithoutDefaultInitArgs, true, false, true}));

TEST_F(TestJvmLibrary, RecordsTheOptionsInOrderWithTheirExtraInfo) {
    load();
    const std::vector<std::string> options = {"-Djava.library.path=C:\\native;.", "-Djava.class.path=C:\\app\\a.jar;",
                                              "-Xmx512m", "-Dtitle=caf\xE9"};
    ASSERT_EQ(create(options), JNI_OK);
    const auto r = record();
    const auto creation = r.first("JNI_CreateJavaVM");
    ASSERT_TRUE(creation);
    // 0x00010002 is JNI_VERSION_1_2, the default of create(). The count 6 is the four options
    // above plus "abort" and "exit".
    EXPECT_EQ(creation->field(0), L"0x00010002");
    EXPECT_EQ(creation->field(1), L"6");
    EXPECT_EQ(creation->field(2), L"0");
    // The flag says whether extraInfo was set: create() passes nullptr with plain options and a
    // function address with the two hooks.
    const std::vector<RecordedOption> expected = {{L"-Djava.library.path=C:\\native;.", false},
                                                  {L"-Djava.class.path=C:\\app\\a.jar;", false},
                                                  {L"-Xmx512m", false},
                                                  {L"-Dtitle=caf\u00E9", false},  // read in the ANSI code page
                                                  {L"abort", true},
                                                  {L"exit", true}};
    EXPECT_EQ(r.options(), expected);
    EXPECT_EQ(r.first("JNI_CreateJavaVM-returned")->field(0), L"0");
    EXPECT_EQ(r.first("load")->threadId, GetCurrentThreadId());
    // The process started before the library was loaded.
    ASSERT_TRUE(r.processAgeAtCreation());
    EXPECT_GE(*r.processAgeAtCreation(), creation->milliseconds);
    expectCleanRecord();
}

TEST_F(TestJvmLibrary, RecordsTheReservedStackOfTheCreatingThread) {
    load();
    // 12 MiB, or 12582912 bytes. A default reservation could not reach it, so the check below
    // can't pass by accident.
    constexpr SIZE_T requested = 12 * 1024 * 1024;  // well above any default reservation
    jint result = JNI_ERR;
    DWORD creatingThread = 0;
    // The launcher's CreateThread with a stack size (a commit size): the
    // system reserves at least that much.
    struct Context {
        TestJvmLibrary* self;
        jint* result;
        DWORD* thread;
    } context{this, &result, &creatingThread};
    // A lambda has to be free of captures to become a thread procedure, so everything it needs
    // travels through context. The creation result is handed back and asserted on the test's own
    // thread.
    HANDLE thread = CreateThread(
        nullptr, requested,
        [](void* parameter) WINAPI -> DWORD {
            auto* c = static_cast<Context*>(parameter);
            *c->thread = GetCurrentThreadId();
            *c->result = c->self->create();
            // The creating thread leaves the VM before it ends. TearDown then destroys the VM from
            // the test's thread.
            c->self->vm->DetachCurrentThread();
            return 0;
        },
        &context, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // The thread works on context and on the locals it points to, all on this stack frame, so the
    // function must not go on before the thread has ended.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    ASSERT_EQ(result, JNI_OK);

    const auto r = record();
    const auto size = r.stackSize();
    ASSERT_TRUE(size.has_value());
    // The lower bound is the requested size, the upper one leaves 2 MiB for the system's rounding:
    // a value from 12 MiB to just under 14 MiB passes.
    EXPECT_GE(*size, static_cast<std::int64_t>(requested));
    EXPECT_LT(*size, static_cast<std::int64_t>(requested) + 2 * 1024 * 1024);
    EXPECT_EQ(r.first("stack")->threadId, creatingThread);
}

class TestJvmCreationFailure : public TestJvmLibrary, public testing::WithParamInterface<jint> {};

TEST_P(TestJvmCreationFailure, ReturnsTheScriptedCodeWithoutAVm) {
    Script script = scriptWithMainClass();
    script.createResult = GetParam();
    load(script);
    // Start both pointers at a value that isn't null, so the null checks below prove that the
    // failing call wrote them. They also matter to TearDown, which would otherwise call through
    // the fake pointer.
    vm = reinterpret_cast<JavaVM*>(1);
    env = reinterpret_cast<JNIEnv*>(1);
    EXPECT_EQ(create({"-Xmx64m"}), GetParam());
    EXPECT_EQ(vm, nullptr);
    EXPECT_EQ(env, nullptr);
    const auto r = record();
    EXPECT_EQ(r.first("JNI_CreateJavaVM-returned")->field(0), std::to_wstring(GetParam()));
    // Three entries: "-Xmx64m" and the two hooks that create() adds.
    EXPECT_EQ(r.options().size(), 3u) << "the options are recorded all the same";
}

// -1 to -6 are the error codes jni.h defines, from JNI_ERR to JNI_EINVAL. -7 and 12 have no name
// there and show that the scripted number is passed through as it is.
INSTANTIATE_TEST_SUITE_P(JniCodes, TestJvmCreationFailure, testing::Values(-1, -2, -3, -4, -5, -6, -7, 12));

TEST_F(TestJvmLibrary, AnswersAsAJvmToAVersionItDoesNotKnowAndToASecondCreation) {
    load();
    // The refused version must not count as a creation, or the createOrFail() that follows would
    // get JNI_EEXIST.
    EXPECT_EQ(create({}, JNI_VERSION_1_1), JNI_EVERSION);
    createOrFail();
    // The refused second creation writes to the member vm as well. Putting the first pointer back
    // lets TearDown destroy the VM that really exists.
    JavaVM* first = vm;
    EXPECT_EQ(create(), JNI_EEXIST);
    vm = first;
}

class TestJvmDefaultStack : public TestJvmLibrary, public testing::WithParamInterface<std::int32_t> {};

TEST_P(TestJvmDefaultStack, ReportsItInAJdk11RecordButAnswersJniErrAsHotSpot) {
    Script script = scriptWithMainClass();
    script.defaultStackSize = GetParam();
    load(script);
    Jdk11InitArgsHead arguments{};
    arguments.version = JNI_VERSION_1_1;
    // A marker that none of the tested sizes equals. Without it the case with size 0 would pass
    // even if the field were never written.
    arguments.javaStackSize = -99;
    // The call reports failure and yet fills in the record, so a caller can't take JNI_ERR to mean
    // that the fields are untouched.
    EXPECT_EQ(defaultInitArgs(&arguments), JNI_ERR);
    EXPECT_EQ(arguments.javaStackSize, GetParam());
    EXPECT_EQ(arguments.version, JNI_VERSION_1_2);
    const auto event = record().first("JNI_GetDefaultJavaVMInitArgs");
    ASSERT_TRUE(event);
    // The event holds the version as it was asked for, 1.1, although the record itself says 1.2 by
    // now.
    EXPECT_EQ(event->field(0), L"0x00010001");
    EXPECT_EQ(event->field(2), std::to_wstring(GetParam()));
}

// The middle size is 6291456, which is also the text expected in the event. Zero is reported like
// the others.
INSTANTIATE_TEST_SUITE_P(Sizes, TestJvmDefaultStack, testing::Values(1048576, 6 * 1048576, 0));

// ---- the main class ----

TEST_F(TestJvmLibrary, RunsMainThroughTheLauncherHelperWithTheArgumentsUnchanged) {
    load();
    createOrFail();
    // The launcher's route: helper class from the boot loader, main class from the helper, then
    // main itself. The "(ZILjava/lang/String;)" signature takes a boolean, an int and the dotted
    // class name, which come back below as the event's first three fields.
    jclass helper = findBootClass(env, "sun/launcher/LauncherHelper");
    ASSERT_NE(helper, nullptr);
    jmethodID check = env->GetStaticMethodID(helper, "checkAndLoadMain", "(ZILjava/lang/String;)Ljava/lang/Class;");
    ASSERT_NE(check, nullptr);
    jobject application = env->CallStaticObjectMethod(helper, check, JNI_TRUE, 1, javaString(env, L"com.example.App"));
    ASSERT_NE(application, nullptr);
    ASSERT_EQ(env->ExceptionOccurred(), nullptr);
    jmethodID main = env->GetStaticMethodID(static_cast<jclass>(application), "main", "([Ljava/lang/String;)V");
    ASSERT_NE(main, nullptr);
    // Each entry can be spoiled in its own way: an empty string, characters outside ASCII, one
    // that needs a surrogate pair, blanks and a tab, and a lone surrogate, which has no valid
    // UTF-8 form and would be lost in a plain conversion.
    const std::vector<std::wstring> arguments = {L"doc.txt", L"", L"\u00FC\u03A9\u4E2D", L"\U0001D11E", L"a b\tc",
                                                 std::wstring(1, L'\xD800')};
    env->CallStaticVoidMethod(static_cast<jclass>(application), main, stringArray(env, arguments));
    EXPECT_EQ(env->ExceptionOccurred(), nullptr);
    EXPECT_EQ(vm->DetachCurrentThread(), JNI_OK);
    // Comes before the record is read, so that the thread check below covers the shutdown events
    // as well.
    destroy();

    const auto r = record();
    const auto received = r.mainArguments();
    ASSERT_TRUE(received.has_value());
    ASSERT_EQ(received->size(), arguments.size());
    for (std::size_t i = 0; i < arguments.size(); ++i) EXPECT_EQ((*received)[i], arguments[i]) << i;
    const auto helperCall = r.first("checkAndLoadMain");
    ASSERT_TRUE(helperCall);
    EXPECT_EQ(helperCall->field(0), L"true");
    EXPECT_EQ(helperCall->field(1), L"1");
    EXPECT_EQ(helperCall->field(2), L"com.example.App");
    EXPECT_EQ(helperCall->field(3), L"found");
    // One thread did it all here.
    for (const auto& event : r.events()) EXPECT_EQ(event.threadId, GetCurrentThreadId()) << event.name;
    expectCleanRecord();
}

TEST_F(TestJvmLibrary, EmptyArgumentArrayAndNullElementsAreRecordedAsSuch) {
    load();
    createOrFail();
    jclass application = env->FindClass("com/example/App");
    jmethodID main = env->GetStaticMethodID(application, "main", "([Ljava/lang/String;)V");
    // Both elements start as null and just index 1 is set. Index 0 must be recorded as missing,
    // which is different from an empty string.
    jobjectArray holes = env->NewObjectArray(2, env->FindClass("java/lang/String"), nullptr);
    env->SetObjectArrayElement(holes, 1, javaString(env, L"x"));
    env->CallStaticVoidMethod(application, main, holes);
    const auto r = record();
    const auto received = r.mainArguments();
    ASSERT_TRUE(received.has_value());
    ASSERT_EQ(received->size(), 2u);
    EXPECT_EQ((*received)[0], std::nullopt);
    EXPECT_EQ((*received)[1], L"x");
}

TEST_F(TestJvmLibrary, FindsTheApplicationClassBySlashNameOnly) {
    load();
    createOrFail();
    EXPECT_NE(env->FindClass("com/example/App"), nullptr);
    EXPECT_EQ(env->FindClass("com.example.App"), nullptr);
    // Besides checking the text, this clears the exception. Left pending, it would cause a warning
    // at the next call and fail expectCleanRecord().
    EXPECT_EQ(takeException(), "java.lang.NoClassDefFoundError: com.example.App\r\n");
    EXPECT_EQ(findBootClass(env, "com/example/App"), nullptr) << "not a boot class";
    EXPECT_EQ(env->ExceptionOccurred(), nullptr) << "the boot loader leaves no exception";

    jclass helper = findBootClass(env, "sun/launcher/LauncherHelper");
    jmethodID check = env->GetStaticMethodID(helper, "checkAndLoadMain", "(ZILjava/lang/String;)Ljava/lang/Class;");
    // The naming rule is reversed here: the helper wants dots and refuses the slash form that
    // FindClass accepts, with ClassNotFoundException rather than NoClassDefFoundError.
    EXPECT_EQ(env->CallStaticObjectMethod(helper, check, JNI_TRUE, 1, javaString(env, L"com/example/App")), nullptr);
    EXPECT_EQ(takeException(), "java.lang.ClassNotFoundException: com/example/App\r\n");
    expectCleanRecord();
}

TEST_F(TestJvmLibrary, WithoutTheLauncherHelperNeitherLoaderFindsIt) {
    Script script = scriptWithMainClass();
    script.helper = testjvm::HelperMode::Missing;
    load(script);
    createOrFail();
    // Same missing class, two kinds of answer: the boot loader lookup gives a bare null, while
    // FindClass further down also leaves an exception that has to be cleared.
    EXPECT_EQ(findBootClass(env, "sun/launcher/LauncherHelper"), nullptr);
    EXPECT_EQ(env->ExceptionOccurred(), nullptr);
    EXPECT_EQ(env->FindClass("sun/launcher/LauncherHelper"), nullptr);
    EXPECT_EQ(takeException(), "java.lang.NoClassDefFoundError: sun/launcher/LauncherHelper\r\n");
    EXPECT_NE(env->FindClass("com/example/App"), nullptr);
}

TEST_F(TestJvmLibrary, AClassWithoutMainLeavesNoSuchMethodErrorWhichExceptionDescribePrints) {
    Script script = scriptWithMainClass();
    script.hasMain = false;
    load(script);
    createOrFail();
    jclass application = env->FindClass("com/example/App");
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(env->GetStaticMethodID(application, "main", "([Ljava/lang/String;)V"), nullptr);
    EXPECT_NE(env->ExceptionOccurred(), nullptr);
    // System.err wasn't redirected in this test, so the text is looked up in the record under
    // "stderr" and not in a file.
    env->ExceptionDescribe();
    EXPECT_EQ(env->ExceptionOccurred(), nullptr) << "ExceptionDescribe clears";
    EXPECT_EQ(record().printed(L"stderr"), L"Exception in thread \"main\" java.lang.NoSuchMethodError: main\r\n");
}

TEST_F(TestJvmLibrary, MainLeavesItsScriptedExceptionWhosePrintedTraceIsModifiedUtf8) {
    Script script = scriptWithMainClass();
    script.end = testjvm::MainEnd::Throw;
    // The script separates lines with "\n". The printed trace is expected with "\r\n", including
    // one after the last line.
    script.stackTrace = L"java.lang.IllegalStateException: gr\u00FC\u00DFe \u4E16\u754C \U0001D11E\n"
                        L"\tat com.example.App.main(App.java:7)";
    load(script);
    createOrFail();
    callMain();
    jthrowable exception = env->ExceptionOccurred();
    ASSERT_NE(exception, nullptr);
    env->ExceptionClear();
    const std::string bytes = exceptionText(exception);
    // U+1D11E as two 3-byte surrogates (modified UTF-8), not one 4-byte sequence.
    EXPECT_NE(bytes.find("\xED\xA0\xB4\xED\xB4\x9E"), std::string::npos);
    // 0xF0 is the lead byte of the standard four-byte form of U+1D11E, F0 9D 84 9E, so finding it
    // would mean standard UTF-8 was produced.
    EXPECT_EQ(bytes.find("\xF0"), std::string::npos);
    // None of the characters before U+1D11E has the byte 0xED in its encoding, so the first one
    // marks the surrogate pair. Cutting there leaves standard UTF-8, which can be converted and
    // compared.
    EXPECT_EQ(testsupport::wide(bytes.substr(0, bytes.find('\xED'))),
              L"java.lang.IllegalStateException: gr\u00FC\u00DFe \u4E16\u754C ");
    EXPECT_NE(bytes.find("\r\n\tat com.example.App.main(App.java:7)\r\n"), std::string::npos);
    expectCleanRecord();
}

TEST_F(TestJvmLibrary, AnEmptyScriptedTracePrintsNothing) {
    Script script = scriptWithMainClass();
    script.end = testjvm::MainEnd::Throw;
    load(script);
    createOrFail();
    callMain();
    jthrowable exception = env->ExceptionOccurred();
    ASSERT_NE(exception, nullptr);
    env->ExceptionClear();
    // Completely empty: not even the closing line break that a trace with text gets.
    EXPECT_EQ(exceptionText(exception), "");
}

// ---- streams ----

TEST_F(TestJvmLibrary, RedirectsTheStandardStreamsIntoFilesThatAreTruncatedOrAppended) {
    Script script = scriptWithMainClass();
    script.printToOut = L"to out \u00E9";
    script.printToErr = L"to err";
    load(script);
    const std::wstring out = files / L"out.log";
    const std::wstring err = files / L"err.log";
    // Both files get old content first. That is what makes truncating and appending tell apart:
    // the old line must vanish from one and stay in the other.
    testsupport::writeFile(out, "old out\r\n");
    testsupport::writeFile(err, "old err\r\n");
    createOrFail();
    redirect("setOut", out, false);
    redirect("setErr", err, true);
    callMain();
    EXPECT_EQ(testsupport::readFile(out), "to out \xC3\xA9\r\n");
    EXPECT_EQ(testsupport::readFile(err), "old err\r\nto err\r\n");

    const auto r = record();
    const auto streams = r.all("FileOutputStream");
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0].field(0), out);
    EXPECT_EQ(streams[0].field(1), L"false");
    EXPECT_EQ(streams[1].field(1), L"true");
    // The event names the file behind the print stream, which shows that the right stream was
    // installed by each setter.
    EXPECT_EQ(r.first("System.setOut")->field(0), out);
    EXPECT_EQ(r.first("System.setErr")->field(0), err);
    expectCleanRecord();
}

TEST_F(TestJvmLibrary, AFileInAMissingFolderLeavesFileNotFoundExceptionDescribedOnTheCurrentErr) {
    load();
    const std::wstring err = files / L"err.log";
    const std::wstring missing = files / L"no such folder\\out.log";
    createOrFail();
    // Must come before the failing open, so that the description printed later lands in this file.
    redirect("setErr", err, false);
    EXPECT_EQ(fileStream(missing, false), nullptr);
    ASSERT_NE(env->ExceptionOccurred(), nullptr);
    env->ExceptionDescribe();
    const std::string text = testsupport::readFile(err);
    // rfind with position 0 can match at the start alone, so this tests for a prefix. The text
    // after the bracket is left open.
    EXPECT_EQ(text.rfind("Exception in thread \"main\" java.io.FileNotFoundException: " + testsupport::utf8(missing) + " (", 0),
              0u)
        << text;
    EXPECT_FALSE(testsupport::fileExists(missing));
    // back() picks the failed open, since opening err.log was recorded before it. Error 3 is
    // ERROR_PATH_NOT_FOUND: the folder is missing, not just the file.
    EXPECT_EQ(record().all("FileOutputStream").back().field(2), L"error 3");
}

TEST_F(TestJvmLibrary, AThreadThatDetachesWithAnExceptionPendingPrintsItAsUncaught) {
    Script script = scriptWithMainClass();
    script.end = testjvm::MainEnd::Throw;
    script.stackTrace = L"java.lang.RuntimeException: left behind";
    load(script);
    const std::wstring err = files / L"err.log";
    createOrFail();
    redirect("setErr", err, false);
    callMain();
    // The pending exception doesn't change the answer: the detach still succeeds, and the trace is
    // printed as part of it.
    EXPECT_EQ(vm->DetachCurrentThread(), JNI_OK);
    EXPECT_EQ(testsupport::readFile(err), "Exception in thread \"main\" java.lang.RuntimeException: left behind\r\n");
    EXPECT_TRUE(record().has("uncaught-exception"));
}

// ---- threads ----

TEST_F(TestJvmLibrary, DestroyWaitsForTheApplicationsNonDaemonThread) {
    Script script = scriptWithMainClass();
    // Has to be longer than the time from callMain() to the start of destroy(). If the thread
    // ended sooner, the count of 1 checked at the end would be 0.
    script.threadMilliseconds = 300;
    load(script);
    createOrFail();
    callMain();
    ASSERT_EQ(vm->DetachCurrentThread(), JNI_OK);
    destroy();
    const auto names = record().names();
    // Index of the first event with that name. A name that doesn't occur gives names.size(), which
    // sorts behind all recorded events.
    const auto position = [&](const std::string& name) {
        return std::find(names.begin(), names.end(), name) - names.begin();
    };
    EXPECT_LT(position("main"), position("DestroyJavaVM"));
    EXPECT_LT(position("DestroyJavaVM"), position("app-thread-end"));
    EXPECT_LT(position("app-thread-end"), position("DestroyJavaVM-returned"));
    EXPECT_EQ(record().first("DestroyJavaVM")->field(0), L"1") << "the thread still ran when destroy began";
}

TEST_F(TestJvmLibrary, SecondaryMainRunsOnAnAttachedThreadInEitherForm) {
    Script script = scriptWithMainClass();
    script.secondary = testjvm::SecondaryForm::Both;
    // Differs from the 0 that answer starts with, so the comparison proves that the value came
    // through the call.
    script.secondaryResult = -5;
    load(script);
    createOrFail();
    jint answer = 0;
    DWORD otherThread = 0;
    // Assertions inside the lambda end the lambda alone. It uses its own attached environment
    // throughout, because env belongs to the creating thread.
    std::thread other([&] {
        otherThread = GetCurrentThreadId();
        JNIEnv* attached = nullptr;
        ASSERT_EQ(vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr), JNI_OK);
        ASSERT_NE(attached, env);
        jclass application = attached->FindClass("com/example/App");
        jmethodID intForm = attached->GetStaticMethodID(application, "secondaryMain", "([Ljava/lang/String;)I");
        jmethodID voidForm = attached->GetStaticMethodID(application, "secondaryMain", "([Ljava/lang/String;)V");
        ASSERT_NE(intForm, nullptr);
        ASSERT_NE(voidForm, nullptr);
        answer = attached->CallStaticIntMethod(application, intForm, stringArray(attached, {L"second"}));
        attached->CallStaticVoidMethod(application, voidForm, stringArray(attached, {}));
        // Detach before the thread ends, so that it is no longer attached when TearDown destroys
        // the VM.
        EXPECT_EQ(vm->DetachCurrentThread(), JNI_OK);
    });
    // answer and otherThread are written by the other thread without a lock. The join is what
    // makes reading them below correct.
    other.join();
    EXPECT_EQ(answer, -5);
    const auto r = record();
    const auto calls = r.all("secondaryMain");
    ASSERT_EQ(calls.size(), 2u);
    // The fields are the form, the number of arguments and then the arguments themselves. The
    // second call passed an empty array and so reports 0.
    EXPECT_EQ(calls[0].field(0), L"int");
    EXPECT_EQ(calls[0].field(1), L"1");
    EXPECT_EQ(calls[0].field(2), L"second");
    EXPECT_EQ(calls[1].field(0), L"void");
    EXPECT_EQ(calls[1].field(1), L"0");
    EXPECT_EQ(calls[0].threadId, otherThread);
    // No attach arguments were passed, so the thread has no name of its own and gets a numbered
    // one.
    EXPECT_EQ(r.first("AttachCurrentThread")->field(0), L"Thread-1");
    expectCleanRecord();
}

TEST_F(TestJvmLibrary, ScriptedDetachResultIsAnswered) {
    Script script = scriptWithMainClass();
    script.detachResult = JNI_EDETACHED;
    load(script);
    createOrFail();
    EXPECT_EQ(vm->DetachCurrentThread(), JNI_EDETACHED);
}

// ---- misuse is loud ----

TEST_F(TestJvmLibrary, EveryOperationNobodyExpectedIsRecordedAndFails) {
    load();
    createOrFail();
    EXPECT_EQ(env->GetVersion(), 0);
    EXPECT_NE(env->ExceptionOccurred(), nullptr) << "an InternalError is left pending";
    // Each unexpected call leaves an exception behind. Clearing it each time lets the next call
    // start from a clean state.
    env->ExceptionClear();
    EXPECT_EQ(env->NewStringUTF("x"), nullptr);
    env->ExceptionClear();
    JNIEnv* other = nullptr;
    EXPECT_EQ(vm->GetEnv(reinterpret_cast<void**>(&other), JNI_VERSION_1_2), JNI_ERR);
    env->ExceptionClear();
    const auto calls = record().unexpectedCalls();
    ASSERT_EQ(calls.size(), 3u);
    // The lengths cover the operation name and its colon: 11 for "GetVersion:", 13 for
    // "NewStringUTF:", 7 for "GetEnv:". The wording after the colon is free to change.
    EXPECT_EQ(calls[0].substr(0, 11), L"GetVersion:");
    EXPECT_EQ(calls[1].substr(0, 13), L"NewStringUTF:");
    EXPECT_EQ(calls[2].substr(0, 7), L"GetEnv:");
}

TEST_F(TestJvmLibrary, EverySlotButTheReservedOnesIsFilled) {
    load();
    createOrFail();
    // Reads the function table as a plain array of pointers, which works because each of its
    // members is one pointer wide. An unfilled slot would crash the caller instead of being
    // recorded.
    const auto* slots = reinterpret_cast<void* const*>(env->functions);
    const std::size_t count = sizeof(JNINativeInterface_) / sizeof(void*);
    // JNI reserves the first four entries of this table and the first three of the invocation
    // table. Those must be null and all the others must not be.
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(slots[i] == nullptr, i < 4) << "slot " << i;
    const auto* invoke = reinterpret_cast<void* const*>(vm->functions);
    for (std::size_t i = 0; i < sizeof(JNIInvokeInterface_) / sizeof(void*); ++i)
        EXPECT_EQ(invoke[i] == nullptr, i < 3) << "slot " << i;
}

TEST_F(TestJvmLibrary, MisuseThatWouldCrashAJvmIsReported) {
    load();
    createOrFail();
    jstring text = javaString(env, L"abc");
    env->DeleteLocalRef(text);
    EXPECT_EQ(env->GetStringUTFChars(text, nullptr), nullptr);
    env->ExceptionClear();

    jstring other = javaString(env, L"def");
    // Same text as the string but a different address. The release has to be judged by the
    // pointer, not by the characters.
    char foreign[] = "def";
    env->ReleaseStringUTFChars(other, foreign);
    env->ExceptionClear();

    jclass application = env->FindClass("com/example/App");
    jmethodID main = env->GetStaticMethodID(application, "main", "([Ljava/lang/String;)V");
    // main was looked up with a void signature and is called here through the int form. The answer
    // is 0 and the method doesn't run, as the last check confirms.
    EXPECT_EQ(env->CallStaticIntMethod(application, main, stringArray(env, {})), 0);
    env->ExceptionClear();

    // Uses this thread's env from a thread that was never attached. Joining at once keeps the
    // recorded order fixed, which the indices below depend on.
    std::thread([&] { EXPECT_EQ(env->FindClass("java/lang/String"), nullptr); }).join();
    env->ExceptionClear();

    const auto calls = record().unexpectedCalls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_NE(calls[0].find(L"already deleted"), std::wstring::npos) << calls[0];
    EXPECT_NE(calls[1].find(L"not handed out"), std::wstring::npos) << calls[1];
    EXPECT_NE(calls[2].find(L"does not match"), std::wstring::npos) << calls[2];
    EXPECT_NE(calls[3].find(L"another thread"), std::wstring::npos) << calls[3];
    EXPECT_FALSE(record().has("main")) << "a mismatched call does not run the method";
}

TEST_F(TestJvmLibrary, ACallWithAnExceptionPendingIsWarnedAbout) {
    load();
    createOrFail();
    // The exception is left pending on purpose. The next lookup still succeeds, so the misuse
    // shows up in the warning alone.
    EXPECT_EQ(env->FindClass("no/Such"), nullptr);
    EXPECT_NE(env->FindClass("java/lang/String"), nullptr);
    const auto warnings = record().warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], L"JNI call made with exception pending: FindClass (java.lang.NoClassDefFoundError)");
}

TEST_F(TestJvmLibrary, ArraysCheckBoundsAndElementTypesAsAJvm) {
    load();
    createOrFail();
    jcharArray chars = env->NewCharArray(2);
    const jchar three[] = {u'a', u'b', u'c'};
    // Three characters for an array of two, so the region 0..3 passes the end at 2.
    env->SetCharArrayRegion(chars, 0, 3, three);
    EXPECT_EQ(takeException(), "java.lang.ArrayIndexOutOfBoundsException: Array region 0..3 out of bounds for length 2\r\n");
    jobjectArray strings = env->NewObjectArray(1, env->FindClass("java/lang/String"), nullptr);
    // Null may be stored in any object array, so the index is the one thing wrong here: 1 in an
    // array whose last index is 0.
    env->SetObjectArrayElement(strings, 1, nullptr);
    EXPECT_EQ(takeException(), "java.lang.ArrayIndexOutOfBoundsException: Index 1 out of bounds for length 1\r\n");
    // The index is valid this time, but the value is a Class object and the array holds strings.
    env->SetObjectArrayElement(strings, 0, env->FindClass("java/lang/String"));
    EXPECT_EQ(takeException(), "java.lang.ArrayStoreException: java.lang.Class\r\n");
    EXPECT_EQ(env->NewCharArray(-1), nullptr);
    EXPECT_EQ(takeException(), "java.lang.NegativeArraySizeException: -1\r\n");
}

TEST_F(TestJvmLibrary, ScriptLinesItDoesNotUnderstandAreRecorded) {
    load();
    // The script is read at the first call, so it can still be replaced.
    testsupport::writeFile(runtime->home() + L"\\bin\\server\\testjvm-script.ini", "main.end=explode\nno equals\n");
    // Creation succeeds all the same. The new file has just these two lines, without the main
    // class and the Fail mode from scriptWithMainClass(), so the test makes no further JNI calls.
    createOrFail();
    const auto errors = record().all("script-error");
    // One error for each kind of bad line: a known shape with a value that isn't understood, and a
    // line without an equals sign.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].field(0), L"not understood: main.end=explode");
    EXPECT_EQ(errors[1].field(0), L"no '=' in: no equals");
}

// ---- what ends the process, in a host process of its own ----

std::optional<std::uint32_t> runProbe(const TestRuntime& runtime, const wchar_t* action) {
    testdriver::LaunchOptions options;
    // A separate program, because these scenarios end the process they run in and would take the
    // test runner along.
    options.executable = testsupport::builtFile(L"testruntime\\testjvm_probe.exe");
    // The library path gets its own quotation marks so that a folder with spaces stays one
    // argument.
    options.arguments = {L"\"" + runtime.jvmLibraryPath() + L"\"", action};
    // Callers compare the optional with a plain code. An empty optional equals no code, so a run
    // without a result fails the test.
    return testdriver::runToEnd(options, 30s);
}

TEST(TestJvmProcess, AnUnexpectedCallEndsTheProcessWithACodeOfItsOwn) {
    Script script = scriptWithMainClass();
    // Overrides the Fail mode of the baseline, which exists to keep the process alive. Here ending
    // the probe is the point.
    script.unexpected = testjvm::UnexpectedCallMode::ExitProcess;
    TestRuntime runtime(JvmVariant::Complete, script);
    EXPECT_EQ(runProbe(runtime, L"unexpected"), testjvm::unexpectedCallExitCode);
    // Read after the probe has ended, so the events must have been written out by the process
    // itself before it went away.
    const auto r = runtime.record();
    const auto calls = r.unexpectedCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].substr(0, 11), L"GetVersion:");
    EXPECT_EQ(r.names().back(), "detach-process") << "the record is complete";
}

TEST(TestJvmProcess, SystemExitCallsTheExitHookThenEndsTheProcessWithTheCode) {
    // -1 is the case to watch: Windows exit codes are unsigned, so the process reports 4294967295,
    // while the hook is recorded with "-1".
    for (const std::int32_t code : {42, 0, -1}) {
        Script script = scriptWithMainClass();
        script.end = testjvm::MainEnd::Exit;
        script.exitCode = code;
        // A new runtime for each code, so that the record checked below holds the events of one
        // run.
        TestRuntime runtime(JvmVariant::Complete, script);
        EXPECT_EQ(runProbe(runtime, L"main"), static_cast<std::uint32_t>(code));
        const auto names = runtime.record().names();
        // Takes the last five names. The min keeps the iterator from moving in front of begin()
        // when fewer were recorded; the comparison then fails normally.
        const std::vector<std::string> last(names.end() - std::min<std::size_t>(names.size(), 5), names.end());
        // The hook returns before the process ends, so the hook itself doesn't end it: System.exit
        // goes on afterwards and supplies the exit code.
        EXPECT_EQ(last, (std::vector<std::string>{"main", "System.exit", "exit-hook", "exit-hook-returned",
                                                  "detach-process"}));
        EXPECT_EQ(runtime.record().first("exit-hook")->field(0), std::to_wstring(code));
    }
}

} // namespace
