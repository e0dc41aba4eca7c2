// What a Java home tells of its VM: the release file's JVM_VARIANT, an
// IMPLEMENTOR that is IBM, the bin\j9vm folder; and what the IBM rule of a
// runtime becomes with it.
#include "discovery/java_home_vm.h"
#include "unit/portable_files.h"

#include <gtest/gtest.h>

namespace {

// The text is what a release file would hold. Unstated is not the same as Other: Other is a
// definite answer, while Unstated leaves the decision to the next source, the folder layout or the
// rule handed in.
struct ReleaseCase {
    const char* name;
    std::string text;
    HomeVm vm;
};

// googletest finds this by the type's namespace and prints the case's name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const ReleaseCase& c, std::ostream* out) { *out << c.name; }

class ReleaseText : public testing::TestWithParam<ReleaseCase> {};

TEST_P(ReleaseText, TellsTheVmOrNothing) { EXPECT_EQ(vmOfReleaseText(GetParam().text), GetParam().vm); }

// An implementor other than IBM gives Unstated, not Other, because it does not tell the VM; in
// these rows only a variant leads to Other. An empty variant counts as none. The binary text needs
// its length of 7, since it begins with a zero byte.
INSTANTIATE_TEST_SUITE_P(
    Releases, ReleaseText,
    testing::Values(
        ReleaseCase{"Semeru", "IMPLEMENTOR=\"IBM Corporation\"\nJAVA_VERSION=\"17.0.8.1\"\nJVM_VARIANT=\"Openj9\"\n",
                    HomeVm::J9},
        ReleaseCase{"AdoptOpenJ9WithLineFeedsOfWindows", "IMPLEMENTOR=\"AdoptOpenJDK\"\r\nJVM_VARIANT=\"Openj9\"\r\n",
                    HomeVm::J9},
        ReleaseCase{"VariantInAnyCase", "JVM_VARIANT=\"OPENJ9\"", HomeVm::J9},
        ReleaseCase{"VariantUnquoted", "JVM_VARIANT=J9", HomeVm::J9},
        ReleaseCase{"Temurin", "IMPLEMENTOR=\"Eclipse Adoptium\"\nJVM_VARIANT=\"Hotspot\"\nIMAGE_TYPE=\"JDK\"\n",
                    HomeVm::Other},
        // The variant decides before the implementor.
        ReleaseCase{"HotspotOfIbm", "IMPLEMENTOR=\"IBM Corporation\"\nJVM_VARIANT=\"Hotspot\"\n", HomeVm::Other},
        ReleaseCase{"IbmJava8", "JAVA_VERSION=\"1.8.0\"\nIMPLEMENTOR=\"International Business Machines Corporation\"\n",
                    HomeVm::J9},
        ReleaseCase{"IbmCorporation", "IMPLEMENTOR=\"IBM Corporation\"\n", HomeVm::J9},
        ReleaseCase{"Debian", "IMPLEMENTOR=\"Debian\"\nJAVA_VERSION=\"17.0.15\"\n", HomeVm::Unstated},
        ReleaseCase{"EmptyVariant", "JVM_VARIANT=\"\"\nIMPLEMENTOR=\"Debian\"\n", HomeVm::Unstated},
        // Only a whole key at the start of a line counts.
        ReleaseCase{"KeyInsideAValue", "SOURCE=\"JVM_VARIANT=Openj9\"\n", HomeVm::Unstated},
        ReleaseCase{"LongerKey", "JVM_VARIANT_X=\"Openj9\"\n", HomeVm::Unstated},
        ReleaseCase{"Empty", "", HomeVm::Unstated},
        ReleaseCase{"Binary", std::string("\0\xFF\xFE=\n=\"", 7), HomeVm::Unstated}),
    [](const auto& info) { return std::string(info.param.name); });

// googletest builds a new fixture for each test, so files written by one test are not seen by the
// next.
class HomeFolder : public testing::Test {
protected:
    portable::TemporaryFolder home{L"java-home"};
    [[nodiscard]] std::wstring homeWithSeparator() const { return home.path() + L"\\"; }
};

// The steps build on each other and their order matters: the j9vm folder stays in place to the
// end, so the last check shows the release file winning over a layout that says J9.
TEST_F(HomeFolder, ReleaseFileDecidesAndTheJ9FolderTellsWhereItIsSilent) {
    EXPECT_EQ(vmOfJavaHome(homeWithSeparator()), HomeVm::Unstated) << "an empty folder";
    // The file is empty: that it is there is enough, its content is not looked at.
    portable::writeBytes(home / L"bin\\j9vm\\jvm.dll", "");
    EXPECT_EQ(vmOfJavaHome(homeWithSeparator()), HomeVm::J9) << "the layout alone";
    portable::writeBytes(home / L"release", "IMPLEMENTOR=\"Debian\"\n");
    EXPECT_EQ(vmOfJavaHome(homeWithSeparator()), HomeVm::J9) << "a release file that says nothing";
    portable::writeBytes(home / L"release", "JVM_VARIANT=\"Hotspot\"\n");
    EXPECT_EQ(vmOfJavaHome(homeWithSeparator()), HomeVm::Other) << "the release file before the layout";
}

// Marked carries a value and whether it came from the embedded settings. The mark has to follow
// whichever source decided: the rule's own while the home is silent, the home's once its release
// file speaks.
TEST_F(HomeFolder, IbmRuleOfTheKeyOrTheSettingsStandsWhereTheHomeIsSilent) {
    const Marked<std::wstring> unmarked(homeWithSeparator());
    const Marked<std::wstring> embedded(homeWithSeparator(), true);
    const Marked<bool> byKey(true);
    const Marked<bool> bySettings(true, true);
    EXPECT_TRUE(ibmRuntimeOfHome(unmarked, byKey).value);
    EXPECT_FALSE(ibmRuntimeOfHome(unmarked, Marked(false)).value);
    EXPECT_TRUE(ibmRuntimeOfHome(unmarked, bySettings).embedded) << "the settings' mark goes with their rule";

    // From here the home answers, so the key's true turns into false. The Openj9 text further down
    // turns a false into true in the same way.
    portable::writeBytes(home / L"release", "JVM_VARIANT=\"Hotspot\"\n");
    EXPECT_FALSE(ibmRuntimeOfHome(unmarked, byKey).value);
    EXPECT_FALSE(ibmRuntimeOfHome(unmarked, bySettings).embedded) << "the home told it, not the settings";
    EXPECT_TRUE(ibmRuntimeOfHome(embedded, byKey).embedded) << "a home from the embedded settings is marked";
    portable::writeBytes(home / L"release", "JVM_VARIANT=\"Openj9\"\n");
    EXPECT_TRUE(ibmRuntimeOfHome(unmarked, Marked(false)).value);
}

} // namespace
