// The bench commands: identity and read-outs, bus clocking, and the run
// control of the two trigger state machines, each over one opening of the
// driver's link. Each returns the process exit status and prints its result
// or a clear failure.
#pragma once

#include <cstdint>
#include <ostream>

namespace zynctl {

int showInfo(std::ostream& out, std::ostream& err);
int setUpClocking(std::uint32_t bitRate, std::ostream& out, std::ostream& err);
// Starts (restarts) or stops the CAN machine, or with lin the LIN machine.
int runControl(bool lin, bool start, std::ostream& out, std::ostream& err);

}  // namespace zynctl
