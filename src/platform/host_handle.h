#pragma once
// Host build only: the objects that host handles point to.

namespace platform::host {

struct HandleObject {
    virtual ~HandleObject() = default;
};

} // namespace platform::host
