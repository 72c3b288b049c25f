// Running and stopping the module's two trigger state machines: the values
// of the CAN machine's "TriggerFsmControl" and the fields the LIN machine's
// restart writes. The host writes these and the log readers know a restart
// by them.
#pragma once

#include <array>
#include <cstdint>

#include "module_map/field.h"
#include "module_map/fields.h"
#include "module_map/registers.h"

namespace module_map::run_control {

inline constexpr std::uint32_t kMachineStop = 0;
inline constexpr std::uint32_t kMachineStart = 1;

// The restart of the CAN machine: stopped, then started.
inline constexpr std::array kCanRestart{
    FieldValue{reg::TriggerFsmControl, kMachineStop},
    FieldValue{reg::TriggerFsmControl, kMachineStart},
};

// The restart of the LIN machine: fields written by address, in this order.
inline constexpr std::array kLinRestart{
    FieldValue{field::LinFsmControl, kMachineStop},
    FieldValue{reg::TriggerOutInitialValue, 1},
    FieldValue{field::LinFsmRestartClear, 0},
    FieldValue{field::LinFsmControl, kMachineStart},
};

}  // namespace module_map::run_control
