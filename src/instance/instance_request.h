#pragma once
// One request of a second instance, as the first instance's listener takes
// it: made when the request arrives, owned and freed by its dispatch thread.

#include "instance/instance_block.h"

#include <cstdint>

class Launcher;

struct InstanceRequest {
    Launcher* launcher = nullptr;
    std::uint32_t requestingThreadId = 0;  // where the answer goes
    std::uint32_t messageId = 0;           // the channel's registered message
    ArgumentAreaCopy argumentArea{};       // copied the moment the request arrived
};
