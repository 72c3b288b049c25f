// The pause after the bus clocking is set up, before its results are taken.
#pragma once

#include <chrono>
#include <functional>

namespace vantrel {

// Whole seconds the monotonic clock must advance: the pause lasts between
// kClockingSettleSeconds - 1 and kClockingSettleSeconds of real time.
inline constexpr int kClockingSettleSeconds = 3;

// What the pause reads and how it waits between readings: the monotonic
// clock in whole seconds and the thread's sleep. A test puts in a clock that
// its sleep advances, so that the pause passes without real time.
struct SettleClock {
    std::function<std::chrono::seconds()> wholeSeconds;
    std::function<void(std::chrono::milliseconds)> sleep;
};

SettleClock monotonicSettleClock();

// Every later pause uses clock; returns the clock it replaces.
SettleClock useSettleClock(SettleClock clock);

// Sleeps in short steps until the whole-second reading of the clock shows
// kClockingSettleSeconds more than at the start. A change of the wall clock
// neither cuts it short nor stretches it.
void waitForClockingToSettle();

}  // namespace vantrel
