#pragma once
// Holding this process's loader lock from a test, so that a thread started
// meanwhile exists but runs none of its own code until the hold ends.

#include "fixtures/discovery_fixtures.h"

#include <windows.h>

#include <string>
#include <thread>

namespace testsupport {

// Holds the process's loader lock (through the DllMain of a fixture library)
// from a thread of its own, so that a thread started meanwhile exists but
// runs none of its own code until release().
class LoaderLockHold {
public:
    LoaderLockHold()
        : held_(CreateEventW(nullptr, TRUE, FALSE, eventName(L"held").c_str())),
          release_(CreateEventW(nullptr, TRUE, FALSE, eventName(L"release").c_str())),
          loader_([this] {
              HMODULE library = LoadLibraryW(fixtures::fixtureFile(L"loader_lock_holder.dll").c_str());
              if (library) FreeLibrary(library);
          }) {}
    ~LoaderLockHold() {
        release();
        loader_.join();
        CloseHandle(held_);
        CloseHandle(release_);
    }
    LoaderLockHold(const LoaderLockHold&) = delete;
    LoaderLockHold& operator=(const LoaderLockHold&) = delete;

    [[nodiscard]] bool waitUntilHeld() const { return WaitForSingleObject(held_, 30000) == WAIT_OBJECT_0; }
    void release() const { SetEvent(release_); }

private:
    static std::wstring eventName(const wchar_t* kind) {
        return std::wstring(L"Local\\loader-lock-") + kind + L"-" + std::to_wstring(GetCurrentProcessId());
    }
    HANDLE held_;
    HANDLE release_;
    std::thread loader_;
};

} // namespace testsupport
