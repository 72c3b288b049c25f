#include "vantrel/native/monotonic_clock.h"

namespace vantrel {

std::chrono::seconds monotonicWholeSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace vantrel
