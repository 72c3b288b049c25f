#include "vantrel/native/native_call_lock.h"

namespace vantrel {

std::mutex& nativeCallMutex() noexcept {
    // Constant-initialised: usable before and after every other static.
    static constinit std::mutex mutex;
    return mutex;
}

}  // namespace vantrel
