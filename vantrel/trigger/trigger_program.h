// The parts of the module's trigger program that every CAN program writes
// alike: the eight phrase slots of a state, the phrase operator, the
// trigger-output settings and the enable bits of the evaluators.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "vantrel/registers/register_names.h"
#include "vantrel/trigger/register_write.h"

namespace vantrel {

// Slot j of state s is instance s of "TSPhrase"j.
inline constexpr std::array<module_map::Field, 8> kStateSlots{
    reg::TSPhrase0, reg::TSPhrase1, reg::TSPhrase2, reg::TSPhrase3,
    reg::TSPhrase4, reg::TSPhrase5, reg::TSPhrase6, reg::TSPhrase7,
};

// "TPCanOperator" of every phrase a CAN program sets up.
inline constexpr std::int32_t kPhraseOperator = 2;

// "TPCanActionTriggerOut": the phrase fires the trigger output, or does not.
inline constexpr std::int32_t kTriggerOutFire = 3;
inline constexpr std::int32_t kTriggerOutIdle = 0;

// The trigger output, configured once at instance 0.
inline constexpr std::int32_t kTriggerOutputInstance = 0;
inline constexpr std::array<RegisterWrite, 4> kTriggerOutputSettings{{
    {reg::TriggerOutInitialValue, 1},
    {reg::TriggerOutPulseBehavior, 0},
    {reg::TriggerOutDuration, 10},
    {reg::TriggerOutSynchronization, 0},
}};

// The 4-bit evaluators are enabled by their top bit, the 6-bit ones by bit 5;
// the low bits name the comparator.
inline constexpr std::int32_t kEnable4BitEvaluator = 8;
inline constexpr std::int32_t kEnable6BitEvaluator = 32;

}  // namespace vantrel
