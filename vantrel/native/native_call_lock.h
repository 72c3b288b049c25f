// One native method at a time, process-wide. The controller, its pinned
// arrays, errorCode and the driver's link are shared by every Java thread;
// an application that calls from several threads gets its calls one after
// the other (a caller waits out another's clocking pause) instead of a
// corrupted controller. Every exported native method takes the lock first.
// Calls are served in the order they arrive: a call waits only for the calls
// that came before it, however busy the others keep the library.
#pragma once

#include <mutex>

#include "fair_lock/ticket_mutex.h"

namespace vantrel {

fair_lock::TicketMutex& nativeCallMutex() noexcept;

class NativeCallLock {
public:
    // A mutex that cannot be locked leaves nothing safe to do.
    NativeCallLock() noexcept : lock_(nativeCallMutex()) {}

private:
    std::scoped_lock<fair_lock::TicketMutex> lock_;
};

}  // namespace vantrel
