#include "vantrel/native/native_call_lock.h"

namespace vantrel {

fair_lock::TicketMutex& nativeCallMutex() noexcept {
    // Made on first use (thread-safe). Not constinit: the mutex of mingw's
    // posix thread model has no constant initialiser.
    static fair_lock::TicketMutex mutex;
    return mutex;
}

}  // namespace vantrel
