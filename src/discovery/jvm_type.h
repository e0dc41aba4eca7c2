#pragma once

#include <cstdint>

// Which VM kinds a Java home may offer, from the setting "JVM Type".
enum class JvmType : std::int32_t {
    Default = 0,      // client first, then the other kinds
    Server = 1,       // only a server VM
    FavorServer = 2,  // server first, then the other kinds
};
