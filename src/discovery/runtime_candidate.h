#pragma once

#include "discovery/runtime_version.h"

#include <string>

// One admitted runtime of the registry search.
struct RuntimeCandidate {
    RuntimeVersion version;
    std::wstring javaHome;  // with a trailing "\"
    bool serverVm = false;
    bool preferred = false;
};

// What one registered runtime's subkey gives: its home and whether the JVM
// library found there is a server VM.
struct RegisteredRuntime {
    std::wstring javaHome;  // with a trailing "\"
    bool serverVm = false;
};
