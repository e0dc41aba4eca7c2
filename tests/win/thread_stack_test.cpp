// The stack size of a thread the launcher starts (the VM thread's comes from
// -Xss) is a reservation, as the JDK's own launcher starts its main thread:
// given as a commit, -Xss512m would take 512 MB up front, and a size that
// cannot be committed would leave the application on the main thread's
// small stack. Wine commits every thread stack whole, so the two cannot be
// told apart in memory there; the call to CreateThread is watched instead,
// through this program's import of it.
#include "platform/threads.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>

namespace {

using CreateThreadFunction = decltype(&CreateThread);

CreateThreadFunction realCreateThread = nullptr;
std::atomic<SIZE_T> seenStackSize{0};
std::atomic<DWORD> seenFlags{0xFFFFFFFF};

HANDLE WINAPI watchingCreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                                   LPVOID parameter, DWORD flags, LPDWORD id) {
    seenStackSize = stackSize;
    seenFlags = flags;
    return realCreateThread(security, stackSize, start, parameter, flags, id);
}

// This program's import address table entry of kernel32's CreateThread.
void** createThreadImport() {
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    const auto* target = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CreateThread"));
    for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress); entry->Name; ++entry) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + entry->Name), "kernel32.dll") != 0) continue;
        for (auto* thunk = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk); thunk->u1.Function; ++thunk)
            if (reinterpret_cast<void*>(thunk->u1.Function) == target) return reinterpret_cast<void**>(&thunk->u1.Function);
    }
    return nullptr;
}

// Puts the watcher in the import entry for the object's life.
class WatchedCreateThread {
public:
    WatchedCreateThread() : slot_(createThreadImport()) {
        if (!slot_) return;
        realCreateThread = reinterpret_cast<CreateThreadFunction>(*slot_);
        swap(reinterpret_cast<void*>(&watchingCreateThread));
    }
    ~WatchedCreateThread() {
        if (slot_) swap(reinterpret_cast<void*>(realCreateThread));
    }
    WatchedCreateThread(const WatchedCreateThread&) = delete;
    WatchedCreateThread& operator=(const WatchedCreateThread&) = delete;
    [[nodiscard]] bool active() const { return slot_ != nullptr; }

private:
    void swap(void* function) {
        DWORD old = 0;
        VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &old);
        *slot_ = function;
        VirtualProtect(slot_, sizeof *slot_, old, &old);
    }
    void** slot_;
};

std::uint32_t returnSeven(void*) { return 7; }

TEST(ThreadStack, TheSizeGivenIsAReservation) {
    const WatchedCreateThread watch;
    ASSERT_TRUE(watch.active()) << "no import of CreateThread to watch";
    for (const std::size_t size : {std::size_t{512} << 20, std::size_t{8} << 20}) {
        seenFlags = 0xFFFFFFFF;
        const platform::Thread thread = platform::Thread::start(returnSeven, nullptr, size);
        ASSERT_TRUE(thread);
        thread.join();
        EXPECT_EQ(thread.exitCode(), 7u);
        EXPECT_EQ(seenStackSize.load(), size);
        EXPECT_EQ(seenFlags.load(), static_cast<DWORD>(STACK_SIZE_PARAM_IS_A_RESERVATION));
    }
}

} // namespace
