#pragma once
// Which virtual machine a Java home holds, as the home itself tells it: an
// IBM J9 or Eclipse OpenJ9 VM (IBM's Java, Semeru, AdoptOpenJDK's OpenJ9
// builds), another VM, or nothing either way.

#include "core/marked.h"

#include <string>
#include <string_view>

enum class HomeVm { J9, Other, Unstated };

// The home's "release" file: its JVM_VARIANT ("Openj9" or another VM's name),
// else an IMPLEMENTOR that is IBM; then a "bin\j9vm" folder, which only J9
// and OpenJ9 runtimes have. The home is given with a trailing "\".
[[nodiscard]] HomeVm vmOfJavaHome(const std::wstring& javaHome);

// What the text of a release file (KEY="value" lines) tells.
[[nodiscard]] HomeVm vmOfReleaseText(std::string_view text);

// Whether the runtime of the home is an IBM one, whose VM thread must stay
// after main: as the home tells it, with the home's mark; where it tells
// nothing, as otherwise has it (the registry key it was found under, or the
// settings).
[[nodiscard]] Marked<bool> ibmRuntimeOfHome(const Marked<std::wstring>& javaHome, const Marked<bool>& otherwise);
