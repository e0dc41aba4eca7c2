/*
 * Tells from a Java home's own files whether its VM is J9, and turns that into the IBM flag. The
 * release text is asked first and the folder layout only when the text leaves the answer open; a
 * home that settles nothing gets the caller's value.
 */
#include "discovery/java_home_vm.h"

#include "config/settings_switches.h"
#include "discovery/runtime_release.h"
#include "platform/files.h"

namespace {

// Release files are ASCII: each byte stands for the character of its code.
bool isWord(std::string_view value, std::wstring_view word) {
    return equalsIgnoringCase(std::wstring(value.begin(), value.end()), word);
}

} // namespace

HomeVm vmOfReleaseText(std::string_view text) {
    // A variant that is not empty settles the matter: "Hotspot" gives Other even with IBM as
    // implementor, which counts only when no variant is stated.
    if (const auto variant = releaseValue(text, "JVM_VARIANT"); variant && !variant->empty())
        return isWord(*variant, L"Openj9") || isWord(*variant, L"J9") ? HomeVm::J9 : HomeVm::Other;
    // IBM's own runtimes have always had a J9 VM.
    if (const auto implementor = releaseValue(text, "IMPLEMENTOR"))
        if (*implementor == "IBM Corporation" || *implementor == "International Business Machines Corporation")
            return HomeVm::J9;
    return HomeVm::Unstated;
}

HomeVm vmOfJavaHome(const std::wstring& javaHome) {
    const HomeVm stated = vmOfReleaseText(releaseFileText(javaHome));
    if (stated != HomeVm::Unstated) return stated;
    return platform::pathExists(javaHome + L"bin\\j9vm") ? HomeVm::J9 : HomeVm::Unstated;
}

Marked<bool> ibmRuntimeOfHome(const Marked<std::wstring>& javaHome, const Marked<bool>& otherwise) {
    switch (vmOfJavaHome(javaHome.value)) {
    case HomeVm::J9: return madeOf(true, javaHome);
    case HomeVm::Other: return madeOf(false, javaHome);
    case HomeVm::Unstated: break;
    }
    return otherwise;
}
