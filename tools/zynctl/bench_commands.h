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

// The module's two trigger state machines.
enum class TriggerMachine { can, lin };
// A start of the CAN machine restarts it (stop, then run); the LIN machine
// starts with its whole start sequence.
int startMachine(TriggerMachine machine, std::ostream& out, std::ostream& err);
int stopMachine(TriggerMachine machine, std::ostream& out, std::ostream& err);

}  // namespace zynctl
