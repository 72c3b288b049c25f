#include "vantrel/native/clocking_wait.h"

#include <chrono>
#include <thread>

#include "vantrel/native/monotonic_clock.h"

namespace vantrel {

namespace {

// Short enough to end the pause within a few tens of milliseconds of the
// second changing, long enough to keep the thread asleep nearly all the time.
constexpr std::chrono::milliseconds kPollStep{20};

}  // namespace

void waitForClockingToSettle() {
    const std::chrono::seconds end =
        monotonicWholeSeconds() + std::chrono::seconds{kClockingSettleSeconds};
    while (monotonicWholeSeconds() < end) {
        std::this_thread::sleep_for(kPollStep);
    }
}

}  // namespace vantrel
