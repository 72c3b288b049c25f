// One native method at a time, process-wide. The controller, its pinned
// arrays, errorCode and the driver's link are shared by every Java thread;
// an application that calls from several threads gets its calls one after
// the other (a caller waits out another's clocking pause) instead of a
// corrupted controller. Every exported native method takes the lock first.
#pragma once

#include <mutex>

namespace vantrel {

std::mutex& nativeCallMutex() noexcept;

class NativeCallLock {
public:
    // A mutex that cannot be locked leaves nothing safe to do.
    NativeCallLock() noexcept : lock_(nativeCallMutex()) {}

private:
    std::scoped_lock<std::mutex> lock_;
};

}  // namespace vantrel
