#include "vantrel/native/native_call_lock.h"

namespace vantrel {

std::mutex& nativeCallMutex() noexcept {
    // Made on first use (thread-safe). Not constinit: the mutex of mingw's
    // posix thread model has no constant initialiser.
    static std::mutex mutex;
    return mutex;
}

}  // namespace vantrel
