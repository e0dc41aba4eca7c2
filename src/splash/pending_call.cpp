/*
 * Swaps the held function atomically, so that concurrent callers cannot both take it.
 */
#include "splash/pending_call.h"

void PendingCall::set(Function function) {
    const Function previous = held_.exchange(function);
    if (previous && previous != function) previous();
}

void PendingCall::fire() {
    if (const Function function = held_.exchange(nullptr)) function();
}
