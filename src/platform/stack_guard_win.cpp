// The stack protector's guard value and its failure handlers, in place of
// the compiler's own support library: that one fills the guard through
// CryptAcquireContext, which loads the cryptography provider (rsaenh.dll and
// what it needs) at the start of every process and frees it again, a cost
// every launch would pay for one random number. RtlGenRandom gives the same
// kind of number without a provider.
#include <windows.h>

#include <ntsecapi.h>

#include <cstdint>

extern "C" {

std::uintptr_t __stack_chk_guard = 0;

// Runs before any other constructor, and has no protected frame of its own
// while the guard changes.
__attribute__((constructor(101), no_stack_protector)) static void setUpStackGuard() {
    std::uintptr_t guard = 0;
    if (!RtlGenRandom(&guard, sizeof guard) || guard == 0) {
        // As the system's own compilers seed theirs when nothing better is
        // at hand.
        LARGE_INTEGER counter{};
        QueryPerformanceCounter(&counter);
        FILETIME now{};
        GetSystemTimeAsFileTime(&now);
        const std::uint64_t mixed = static_cast<std::uint64_t>(counter.QuadPart) ^
                                    (static_cast<std::uint64_t>(now.dwHighDateTime) << 32 | now.dwLowDateTime) ^
                                    (static_cast<std::uint64_t>(GetCurrentProcessId()) << 16) ^ GetCurrentThreadId() ^
                                    reinterpret_cast<std::uintptr_t>(&guard);
        // The 32-bit launcher's guard keeps both halves.
        guard = static_cast<std::uintptr_t>(sizeof guard < sizeof mixed ? mixed ^ (mixed >> 32) : mixed);
    }
    // A zero byte first stops string overruns from reproducing the guard.
    __stack_chk_guard = guard & ~static_cast<std::uintptr_t>(0xFF);
}

// A smashed stack or a checked buffer overrun: end at once, running nothing
// of the process's own (the fast-fail interrupt, as __fastfail raises it; the
// process is ended even where it returns).
[[noreturn]] static void failFast(unsigned code) {
    asm volatile("int $0x29" : : "c"(code) : "memory");
    TerminateProcess(GetCurrentProcess(), STATUS_STACK_BUFFER_OVERRUN);
    for (;;) {}
}

[[noreturn]] void __stack_chk_fail() { failFast(FAST_FAIL_STACK_COOKIE_CHECK_FAILURE); }
[[noreturn]] void __chk_fail() { failFast(FAST_FAIL_RANGE_CHECK_FAILURE); }

} // extern "C"
