#include "vantrel/native/clocking_wait.h"

#include <thread>
#include <utility>

#include "vantrel/native/monotonic_clock.h"

namespace vantrel {

namespace {

// Short enough to end the pause within a few tens of milliseconds of the
// second changing, long enough to keep the thread asleep nearly all the time.
constexpr std::chrono::milliseconds kPollStep{20};

SettleClock& settleClock() {
    static SettleClock clock = monotonicSettleClock();
    return clock;
}

}  // namespace

SettleClock monotonicSettleClock() {
    return {monotonicWholeSeconds, [](std::chrono::milliseconds step) { std::this_thread::sleep_for(step); }};
}

SettleClock useSettleClock(SettleClock clock) {
    return std::exchange(settleClock(), std::move(clock));
}

void waitForClockingToSettle() {
    const SettleClock& clock = settleClock();
    const std::chrono::seconds end = clock.wholeSeconds() + std::chrono::seconds{kClockingSettleSeconds};
    while (clock.wholeSeconds() < end) {
        clock.sleep(kPollStep);
    }
}

}  // namespace vantrel
