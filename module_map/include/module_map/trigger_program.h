// The module's trigger program as the host lays it out: how many phrases,
// states and state slots each bus side has, which comparators the evaluators
// can name, and the fixed values every program writes into its phrases. The
// host encodes from these and the decoders read them back with the same.
#pragma once

#include <array>
#include <cstdint>

#include "module_map/field.h"
#include "module_map/registers.h"

namespace module_map::program {

// CAN side: six phrases, one per condition of the Java side. The Advanced
// program groups them into three states; the Logical program uses the first
// three phrases, all in state 0.
inline constexpr std::uint32_t kCanPhraseCount = 6;
inline constexpr std::uint32_t kCanStateCount = 3;
inline constexpr std::uint32_t kLogicalConditionCount = 3;

// A state is one instance of its eight slot registers; slot j of state s is
// instance s of the j-th register and holds a phrase number. The LIN side has
// one phrase in one state, both instance 0.
inline constexpr std::array kCanStateSlots{
    reg::TSPhrase0, reg::TSPhrase1, reg::TSPhrase2, reg::TSPhrase3,
    reg::TSPhrase4, reg::TSPhrase5, reg::TSPhrase6, reg::TSPhrase7,
};
inline constexpr std::array kLinStateSlots{
    reg::TSLinPhrase0, reg::TSLinPhrase1, reg::TSLinPhrase2, reg::TSLinPhrase3,
    reg::TSLinPhrase4, reg::TSLinPhrase5, reg::TSLinPhrase6, reg::TSLinPhrase7,
};
inline constexpr std::uint32_t kStateSlotCount = kCanStateSlots.size();
static_assert(kLinStateSlots.size() == kStateSlotCount);

// The data, timer and counter evaluators name their comparator in two bits.
inline constexpr std::uint32_t kEvaluatorComparatorCount = 4;
// Timer and counter conditions of phrase p use comparator p - 2, so only
// phrases 2 to 5 can hold them.
inline constexpr std::uint32_t kFirstTimerCounterPhrase = 2;
static_assert(kFirstTimerCounterPhrase + kEvaluatorComparatorCount == kCanPhraseCount);

// The phrase operator ("TPCanOperator", "TPLinOperator") of every phrase a
// program sets up.
inline constexpr std::uint32_t kPhraseOperator = 2;

// The trigger-output action: the phrase fires the trigger output, or not.
inline constexpr std::uint32_t kTriggerOutFire = 3;
inline constexpr std::uint32_t kTriggerOutIdle = 0;
// The stop action: the machine stops after the phrase matched.
inline constexpr std::uint32_t kStopMachine = 1;

// The 4-bit evaluators are enabled by their top bit, the 6-bit ones by bit
// 5; the low bits name the comparator.
inline constexpr std::uint32_t kEnable4BitEvaluator = 8;
inline constexpr std::uint32_t kEnable6BitEvaluator = 32;

// The trigger output, configured once at instance 0 by every CAN program.
inline constexpr std::array kTriggerOutputSettings{
    FieldValue{reg::TriggerOutInitialValue, 1},
    FieldValue{reg::TriggerOutPulseBehavior, 0},
    FieldValue{reg::TriggerOutDuration, 10},
    FieldValue{reg::TriggerOutSynchronization, 0},
};

}  // namespace module_map::program
