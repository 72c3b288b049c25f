// The parts of the module's trigger program that every CAN program writes
// alike: the eight phrase slots of a state, the phrase operator, the
// trigger-output settings and the enable bits of the evaluators.
#pragma once

#include <array>
#include <cstdint>

#include "module_map/trigger_program.h"
#include "vantrel/registers/register_names.h"
#include "vantrel/trigger/register_write.h"

namespace vantrel {

// Slot j of state s is instance s of "TSPhrase"j.
inline constexpr const auto& kStateSlots = module_map::program::kCanStateSlots;

// "TPCanOperator" of every phrase a CAN program sets up.
inline constexpr std::int32_t kPhraseOperator = module_map::program::kPhraseOperator;

// "TPCanActionTriggerOut": the phrase fires the trigger output, or does not.
inline constexpr std::int32_t kTriggerOutFire = module_map::program::kTriggerOutFire;
inline constexpr std::int32_t kTriggerOutIdle = module_map::program::kTriggerOutIdle;
// "TPCanActionStopFsm" and "TPLinActionStopFsm": the machine stops.
inline constexpr std::int32_t kStopMachine = module_map::program::kStopMachine;

// The trigger output, configured once at instance 0.
inline constexpr std::int32_t kTriggerOutputInstance = 0;
inline constexpr const auto& kTriggerOutputSettings = module_map::program::kTriggerOutputSettings;

// The 4-bit evaluators are enabled by their top bit, the 6-bit ones by bit 5;
// the low bits name the comparator.
inline constexpr std::int32_t kEnable4BitEvaluator = module_map::program::kEnable4BitEvaluator;
inline constexpr std::int32_t kEnable6BitEvaluator = module_map::program::kEnable6BitEvaluator;

}  // namespace vantrel
