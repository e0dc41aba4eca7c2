// The splash's portable rules: the switches that suppress it, where a
// runtime keeps its native splash library, the one-shot close of that
// library, and the window's class style and place on the screen.
#include "splash/native_splash.h"
#include "splash/pending_call.h"
#include "splash/splash_window.h"
#include "unit/portable_files.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// ---- the switches ----

struct SwitchCase {
    std::vector<std::wstring> arguments;
    bool suppressed;
};

class SplashSwitch : public testing::TestWithParam<SwitchCase> {};

// One match at any position is enough, as the row with the switch in third place shows. The
// comparison takes in the whole argument, so a trailing space or "=1" makes it a different
// argument.
TEST_P(SplashSwitch, IsAWholeArgumentWithItsLetterCase) {
    EXPECT_EQ(isSplashSuppressed(GetParam().arguments), GetParam().suppressed);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, SplashSwitch,
    testing::Values(SwitchCase{{L"-nosplash"}, true}, SwitchCase{{L"/nosplash"}, true},
                    SwitchCase{{L"doc.txt", L"x", L"/nosplash"}, true},
                    SwitchCase{{L"-nosplash", L"/nosplash"}, true},
                    SwitchCase{{}, false}, SwitchCase{{L"-NoSplash"}, false}, SwitchCase{{L"/NOSPLASH"}, false},
                    SwitchCase{{L"--nosplash"}, false}, SwitchCase{{L"-nosplash "}, false},
                    SwitchCase{{L"-nosplash=1"}, false}, SwitchCase{{L"nosplash"}, false},
                    SwitchCase{{L"-no splash"}, false}, SwitchCase{{L"\\nosplash"}, false}));

// ---- where the native splash library is ----

struct CandidateCase {
    const wchar_t* jvmLibrary;
    const wchar_t* expected;
};

class NativeSplashCandidate : public testing::TestWithParam<CandidateCase> {};

// The last component is dropped twice and the library name is appended:
// C:\Java\jre\bin\server\jvm.dll becomes C:\Java\jre\bin\server, then C:\Java\jre\bin, then
// C:\Java\jre\bin\splashscreen.dll.
TEST_P(NativeSplashCandidate, IsTheLibrarysFolderTwoLevelsUp) {
    EXPECT_EQ(nativeSplashLibraryCandidate(GetParam().jvmLibrary, L"splashscreen.dll"), GetParam().expected);
}

// A backslash is added before the library name only if what is left does not already end in a
// separator. So C:/Java/bin//server\jvm.dll leaves C:/Java/bin/ and gains no second one. When
// nothing is left the result is empty, not a path at the root.
INSTANTIATE_TEST_SUITE_P(
    Paths, NativeSplashCandidate,
    testing::Values(
        CandidateCase{L"C:\\Java\\jre\\bin\\server\\jvm.dll", L"C:\\Java\\jre\\bin\\splashscreen.dll"},
        CandidateCase{L"C:\\Java\\jre\\bin\\client\\jvm.dll", L"C:\\Java\\jre\\bin\\splashscreen.dll"},
        // A library at the root of a drive: the root itself.
        CandidateCase{L"C:\\jvm.dll", L"C:\\splashscreen.dll"},
        // Two backslashes in a row leave the root with its backslash.
        CandidateCase{L"C:\\\\server\\jvm.dll", L"C:\\splashscreen.dll"},
        // A text without a separator stays as it is.
        CandidateCase{L"jvm.dll", L"jvm.dll\\splashscreen.dll"},
        CandidateCase{L"bin\\server\\jvm.dll", L"bin\\splashscreen.dll"},
        // Forward slashes separate as backslashes do; one at the end is kept.
        CandidateCase{L"C:/Java/bin/server\\jvm.dll", L"C:/Java/bin\\splashscreen.dll"},
        CandidateCase{L"C:/Java/bin/server/jvm.dll", L"C:/Java/bin\\splashscreen.dll"},
        CandidateCase{L"C:/Java/bin//server\\jvm.dll", L"C:/Java/bin/splashscreen.dll"},
        CandidateCase{L"\\\\server\\share\\bin\\server\\jvm.dll", L"\\\\server\\share\\bin\\splashscreen.dll"},
        // Nothing left of the path.
        CandidateCase{L"\\jvm.dll", L""}, CandidateCase{L"\\server\\jvm.dll", L""}, CandidateCase{L"", L""}));

TEST(NativeSplashLibrary, IsFoundOnlyWhereItExists) {
    const portable::TemporaryFolder home{L"splash-home"};
    const std::wstring jvm = home / L"bin\\server\\jvm.dll";
    portable::writeBytes(jvm, "jvm");
    // Only jvm.dll exists so far, so the candidate path is formed but its file is missing, and the
    // answer is empty text.
    EXPECT_EQ(nativeSplashLibraryPath(jvm, L"splashscreen.dll"), L"");
    portable::writeBytes(home / L"bin\\splashscreen.dll", "splash");
    EXPECT_EQ(nativeSplashLibraryPath(jvm, L"splashscreen.dll"), home / L"bin\\splashscreen.dll");
    EXPECT_EQ(nativeSplashLibraryPath(jvm, L"other.dll"), L"");
    EXPECT_EQ(nativeSplashLibraryPath(L"", L"splashscreen.dll"), L"");
}

// ---- the one-shot call ----

int firstCalls = 0;
int secondCalls = 0;
// The two counters cannot tell which function ran first, so each call also appends its number
// here.
std::vector<int> callOrder;
// PendingCall is given the plain address of a function, which carries no state of its own, so
// these functions report through globals.
void first() {
    ++firstCalls;
    callOrder.push_back(1);
}
void second() {
    ++secondCalls;
    callOrder.push_back(2);
}

class PendingCallTest : public testing::Test {
protected:
    // The globals outlive a single test, so without this reset the counts would depend on which
    // tests ran before.
    void SetUp() override {
        firstCalls = secondCalls = 0;
        callOrder.clear();
    }
};

TEST_F(PendingCallTest, FiresAtMostOnce) {
    PendingCall call;
    EXPECT_FALSE(call.holds());
    call.fire();  // nothing held: nothing happens
    call.set(&first);
    EXPECT_TRUE(call.holds());
    call.fire();
    // The first fire emptied the slot, so this one finds nothing to call and the count stays at 1.
    call.fire();
    EXPECT_EQ(firstCalls, 1);
    EXPECT_FALSE(call.holds());
}

TEST_F(PendingCallTest, SettingAnotherFunctionFiresTheHeldOneFirst) {
    PendingCall call;
    call.set(&first);
    call.set(&first);  // the same function again: nothing fires
    EXPECT_EQ(firstCalls, 0);
    // Fires first, then holds second without calling it; second runs only when the next set
    // replaces it.
    call.set(&second);
    EXPECT_EQ(firstCalls, 1);
    call.set(nullptr);  // holding nothing also lets the held one go
    EXPECT_EQ(secondCalls, 1);
    EXPECT_FALSE(call.holds());
    EXPECT_EQ(callOrder, (std::vector<int>{1, 2}));
}

// The inner scopes end before the counts are read, because it is the destructor that makes the
// remaining call. The object that was fired by hand is empty by then, so its destruction leaves
// firstCalls at 1.
TEST_F(PendingCallTest, GoingFiresWhatIsStillHeld) {
    {
        PendingCall call;
        call.set(&second);
    }
    {
        PendingCall fired;
        fired.set(&first);
        fired.fire();
    }
    EXPECT_EQ(secondCalls, 1);
    EXPECT_EQ(firstCalls, 1);
}

// ---- the window ----

struct ShadowCase {
    const wchar_t* setting;
    bool shadow;
};

class SplashShadow : public testing::TestWithParam<ShadowCase> {};

TEST_P(SplashShadow, OnlyExactlyTrueGivesTheDropShadowStyle) {
    EXPECT_EQ(wantsSplashShadow(GetParam().setting), GetParam().shadow);
    // 0x20808 is 0x808 with the bit 0x20000 added, so the setting changes that one bit and leaves
    // the rest of the style alone.
    EXPECT_EQ(splashClassStyle(wantsSplashShadow(GetParam().setting)), GetParam().shadow ? 0x20808u : 0x808u);
}

// The text is neither trimmed nor folded to one case, so a space on either side or a capital
// letter means no shadow.
INSTANTIATE_TEST_SUITE_P(Settings, SplashShadow,
                         testing::Values(ShadowCase{L"true", true}, ShadowCase{L"True", false},
                                         ShadowCase{L"TRUE", false}, ShadowCase{L"", false},
                                         ShadowCase{L"yes", false}, ShadowCase{L"1", false},
                                         ShadowCase{L"true ", false}, ShadowCase{L" true", false}));

struct RegistrationCase {
    const char* name;
    bool shadow;
    std::vector<bool> answers;  // what each registration attempt returns
    // The styles expected to be tried, in order; this is what tells a retry from a single attempt.
    std::vector<std::uint32_t> attempts;
    bool registered;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RegistrationCase. Without it a failure would show the raw bytes of the struct.
void PrintTo(const RegistrationCase& c, std::ostream* out) { *out << c.name; }

class SplashClassRegistration : public testing::TestWithParam<RegistrationCase> {};

TEST_P(SplashClassRegistration, RetriesWithoutTheShadowOnlyWhenOneWasWanted) {
    const auto& c = GetParam();
    std::vector<std::uint32_t> attempts;
    // Plays the part of the system call: it records the style it is offered and replies with the
    // answer scripted for that attempt.
    const bool registered = registerSplashClass(c.shadow, [&](std::uint32_t style) {
        attempts.push_back(style);
        // The attempt is already counted, hence the index one below the size. An attempt beyond
        // the scripted answers is refused instead of reading past the end of the vector.
        return attempts.size() <= c.answers.size() && c.answers[attempts.size() - 1];
    });
    EXPECT_EQ(attempts, c.attempts);
    EXPECT_EQ(registered, c.registered);
}

// In plain_refused_no_retry the second answer is true on purpose: a needless retry would succeed
// and show up both in the attempts and in the result. The names become part of the test names, so
// they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, SplashClassRegistration,
    testing::Values(RegistrationCase{"shadow_accepted", true, {true}, {0x20808}, true},
                    RegistrationCase{"shadow_refused", true, {false, true}, {0x20808, 0x808}, true},
                    RegistrationCase{"both_refused", true, {false, false}, {0x20808, 0x808}, false},
                    RegistrationCase{"plain_accepted", false, {true}, {0x808}, true},
                    RegistrationCase{"plain_refused_no_retry", false, {false, true}, {0x808}, false}),
    [](const testing::TestParamInfo<RegistrationCase>& info) { return std::string(info.param.name); });

struct PlacementCase {
    int screenWidth, screenHeight, imageWidth, imageHeight;
    int x, y;
};

class SplashPlacement : public testing::TestWithParam<PlacementCase> {};

// Each coordinate is half of the screen size minus the image size: (1920 - 600) / 2 is 660 and
// (1080 - 400) / 2 is 340. An image of 2000 on a screen of 800 starts at -600, so its middle stays
// centred.
TEST_P(SplashPlacement, CentresTruncatingTowardZeroWithoutClamping) {
    const auto& c = GetParam();
    const platform::WindowBounds bounds = splashWindowBounds({c.screenWidth, c.screenHeight}, c.imageWidth, c.imageHeight);
    EXPECT_EQ(bounds.x, c.x);
    EXPECT_EQ(bounds.y, c.y);
    // The size passes through unchanged, even for an image larger than the screen.
    EXPECT_EQ(bounds.width, c.imageWidth);
    EXPECT_EQ(bounds.height, c.imageHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SplashPlacement,
    testing::Values(PlacementCase{1920, 1080, 600, 400, 660, 340},
                    // An odd difference is rounded toward zero: 1319 / 2.
                    PlacementCase{1920, 1080, 601, 401, 659, 339},
                    // An image that cannot be loaded has size 0: the very centre.
                    PlacementCase{1280, 1024, 0, 0, 640, 512},
                    // Larger than the screen: negative, and toward zero (-21 / 2 is -10, not -11).
                    PlacementCase{1280, 1024, 1301, 1045, -10, -10},
                    PlacementCase{800, 600, 2000, 1600, -600, -500},
                    PlacementCase{1280, 1024, 1280, 1024, 0, 0}));

} // namespace
