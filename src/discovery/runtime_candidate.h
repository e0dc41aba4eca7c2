#pragma once

#include "discovery/runtime_filter.h"
#include "discovery/runtime_version.h"

#include <string>

// One admitted runtime of the registry search.
struct RuntimeCandidate {
    RuntimeVersion version;
    std::wstring javaHome;  // with a trailing "\"
    bool serverVm = false;
    bool preferred = false;
    ProviderFamily family = ProviderFamily::Sun;  // of the key it was found under
};

// What one registered runtime's subkey gives: its home and whether the JVM
// library found there is a server VM; or, when it is no runtime to use, why
// (one of the record's reasons: "no-home", "no-jvm-library",
// "wrong-architecture").
struct RegisteredRuntime {
    std::wstring javaHome;  // with a trailing "\"; where it was looked for
    bool serverVm = false;
    const char* rejection = nullptr;
};
