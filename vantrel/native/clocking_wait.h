// The pause after the bus clocking is set up, before its results are taken.
#pragma once

namespace vantrel {

// Whole seconds the monotonic clock must advance: the pause lasts between
// kClockingSettleSeconds - 1 and kClockingSettleSeconds of real time.
inline constexpr int kClockingSettleSeconds = 3;

// Sleeps in short steps until the whole-second reading of the monotonic clock
// shows kClockingSettleSeconds more than at the start. A change of the wall
// clock neither cuts it short nor stretches it.
void waitForClockingToSettle();

}  // namespace vantrel
