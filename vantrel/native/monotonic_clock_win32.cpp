#include "vantrel/native/monotonic_clock.h"

#include <windows.h>

namespace vantrel {

// Milliseconds since the system started, 64 bits wide: it never wraps.
std::chrono::seconds monotonicWholeSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::milliseconds{::GetTickCount64()});
}

}  // namespace vantrel
