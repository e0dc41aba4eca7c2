#pragma once
// A second instance hands its arguments to the first instance.

#include "core/arguments.h"
#include "instance/instance_block.h"

#include <cstdint>
#include <string>

// How long a second instance waits, in all, for its turn at the argument
// area and for the first instance to copy it. A first instance that does not
// take the arguments within this time is not waited for any longer.
constexpr std::uint32_t kHandOverMilliseconds = 10000;

enum class HandOverResult {
    Posted,                 // the request is posted (and copied, where the first instance takes turns)
    ArgumentsTooLarge,      // more than the area takes; the first instance is not told
    NoListener,             // the block named no listener thread within the bound, or its maker ended
    BlockOfAnotherProgram,  // the block's process does not run this executable; nothing is written
    TurnTimedOut,           // other second instances held the area for too long
    PostFailed,             // PostThreadMessageW failed, or would: the listener is gone
    NotCopied,              // the first instance did not copy the arguments in time
};

// Second instances take turns at the area: each holds the turn mutex of the
// instance from before it writes the area until the first instance's
// listener has copied it and set the event named after the asking thread.
// A first instance without a turn mutex is asked as it stands, without turns.
// A block that names no listener yet is waited for, within the same bound,
// while the process that made it runs.
// Before anything is written, the block's listener must be a thread of the
// process it names, and that process must run this executable
// (sender_check.h): another program's block gets nothing.
[[nodiscard]] HandOverResult handOverArguments(SingleInstanceBlock& block, const std::wstring& instanceName,
                                               const ArgumentList& arguments,
                                               std::uint32_t timeoutMilliseconds = kHandOverMilliseconds);
