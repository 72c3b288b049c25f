// One driver call at a time, process-wide: the link, its transfer buffer and
// the last USB status are shared by every caller. A caller that breaks the
// one-call-at-a-time contract gets its calls serialised, not a corrupted
// transfer. Every export takes the lock first. It is recursive because
// zynConfigureBusClocking runs its writes and reads through the exports and
// holds the lock across the whole sequence, so no other call lands inside it.
// Callers that hold a lock of their own (libVantrel's native-call lock) take
// theirs before this one, never the other way round. Callers are served in
// the order they arrive, so a caller beside a busy one is not held back for
// as long as that one keeps calling.
#pragma once

#include <mutex>

#include "fair_lock/ticket_mutex.h"

namespace zynlink {

fair_lock::RecursiveTicketMutex& exportMutex() noexcept;

class ExportLock {
public:
    // A mutex that cannot be locked leaves nothing safe to do.
    ExportLock() noexcept : lock_(exportMutex()) {}

private:
    std::scoped_lock<fair_lock::RecursiveTicketMutex> lock_;
};

}  // namespace zynlink
