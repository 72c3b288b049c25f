#include "vantrel/native/native_call_lock.h"

namespace vantrel {

fair_lock::TicketMutex& nativeCallMutex() noexcept {
    // Two counters that start at zero: set up before any code runs.
    constinit static fair_lock::TicketMutex mutex;
    return mutex;
}

}  // namespace vantrel
