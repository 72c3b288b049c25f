#include "zynlink/export_lock.h"

namespace zynlink {

fair_lock::RecursiveTicketMutex& exportMutex() noexcept {
    // Made on first use (thread-safe): the owner's thread id has no
    // constant initialiser.
    static fair_lock::RecursiveTicketMutex mutex;
    return mutex;
}

}  // namespace zynlink
