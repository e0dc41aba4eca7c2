#pragma once
// A one-shot holder of a function without arguments: the close of the
// runtime's native splash, which must run exactly once, on the first of the
// ways out that reaches it.

#include <atomic>

class PendingCall {
public:
    // The functions a runtime library exports, in its own calling convention.
    using Function = void (*)();

    PendingCall() = default;
    PendingCall(const PendingCall&) = delete;
    PendingCall& operator=(const PendingCall&) = delete;
    // Fires what is still held.
    ~PendingCall() { fire(); }

    // Holds the function (or nothing, for null); a different function held
    // before is fired first. Setting the held function again changes nothing.
    void set(Function function);
    // Calls the held function, if any; afterwards nothing is held, so each
    // function runs at most once, whichever thread fires.
    void fire();
    [[nodiscard]] bool holds() const noexcept { return held_.load() != nullptr; }

private:
    std::atomic<Function> held_{nullptr};
};
