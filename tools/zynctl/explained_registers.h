// The registers an explanation looks at, with the instances the trigger
// programs use: six phrases, three CAN states, four data and timer/counter
// comparators, instance 0 of everything else. zynctl reads exactly these
// from a module, and nothing outside the read-write region.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "module_map/fields.h"
#include "module_map/trigger_program.h"

namespace zynctl {

inline constexpr std::uint32_t kPhraseCount = module_map::program::kCanPhraseCount;
inline constexpr std::uint32_t kCanStateCount = module_map::program::kCanStateCount;
inline constexpr std::uint32_t kDataComparatorCount = module_map::program::kEvaluatorComparatorCount;
inline constexpr std::uint32_t kTimerCounterComparatorCount = module_map::program::kEvaluatorComparatorCount;
inline constexpr std::uint32_t kStateSlotCount = module_map::program::kStateSlotCount;

struct ExplainedRegister {
    std::string_view name;
    std::uint32_t instances;
};

inline constexpr std::array kExplainedRegisters{
    // CAN phrases: evaluators, operator, actions.
    ExplainedRegister{"TPEvalCanEventTypeMR", kPhraseCount},
    ExplainedRegister{"TPEvalCanFrameTypeMR", kPhraseCount},
    ExplainedRegister{"TPEvalCanFrameDataMR", kPhraseCount},
    ExplainedRegister{"TPEvalCanFrameIdMR", kPhraseCount},
    ExplainedRegister{"TPEvalCanFrameDlcMR", kPhraseCount},
    ExplainedRegister{"TPEvalCanFrameErrorInfoMR", kPhraseCount},
    ExplainedRegister{"TPEvalCanFramePassiveErrorStateMR", kPhraseCount},
    ExplainedRegister{"TPEvalCanTimer0", kPhraseCount},
    ExplainedRegister{"TPEvalCanTimer1", kPhraseCount},
    ExplainedRegister{"TPEvalCanCounter0", kPhraseCount},
    ExplainedRegister{"TPEvalCanCounter1", kPhraseCount},
    ExplainedRegister{"TPCanOperator", kPhraseCount},
    ExplainedRegister{"TPCanActionTriggerOut", kPhraseCount},
    ExplainedRegister{"TPCanActionState", kPhraseCount},
    ExplainedRegister{"TPCanActionTimer0", kPhraseCount},
    ExplainedRegister{"TPCanActionTimer1", kPhraseCount},
    ExplainedRegister{"TPCanActionCounter0", kPhraseCount},
    ExplainedRegister{"TPCanActionCounter1", kPhraseCount},
    ExplainedRegister{"TPCanActionStopFsm", kPhraseCount},
    // CAN states.
    ExplainedRegister{"TSPhrase0", kCanStateCount},
    ExplainedRegister{"TSPhrase1", kCanStateCount},
    ExplainedRegister{"TSPhrase2", kCanStateCount},
    ExplainedRegister{"TSPhrase3", kCanStateCount},
    ExplainedRegister{"TSPhrase4", kCanStateCount},
    ExplainedRegister{"TSPhrase5", kCanStateCount},
    ExplainedRegister{"TSPhrase6", kCanStateCount},
    ExplainedRegister{"TSPhrase7", kCanStateCount},
    // CAN comparators.
    ExplainedRegister{"TRMaskCanEventTypeMR", 1},
    ExplainedRegister{"TRMaskCanFrameTypeMR", kPhraseCount},
    ExplainedRegister{"TRGEValueCanFrameIdMR", kPhraseCount},
    ExplainedRegister{"TRLEValueCanFrameIdMR", kPhraseCount},
    ExplainedRegister{"TRMaskCanFrameDlcMR", kPhraseCount},
    ExplainedRegister{"TRMaskCanFrameDataMR", kDataComparatorCount},
    ExplainedRegister{"TRGEValueCanFrameDataMR", kDataComparatorCount},
    ExplainedRegister{"TRLEValueCanFrameDataMR", kDataComparatorCount},
    ExplainedRegister{"TRMaskCanFrameErrorInfoMR", 1},
    ExplainedRegister{"TREQValueCanFramePassiveErrorStateMR", 1},
    ExplainedRegister{"TRGEValueCanTimer0", kTimerCounterComparatorCount},
    ExplainedRegister{"TRLEValueCanTimer0", kTimerCounterComparatorCount},
    ExplainedRegister{"TRGEValueCanTimer1", kTimerCounterComparatorCount},
    ExplainedRegister{"TRLEValueCanTimer1", kTimerCounterComparatorCount},
    ExplainedRegister{"TRGEValueCanCounter0", kTimerCounterComparatorCount},
    ExplainedRegister{"TRLEValueCanCounter0", kTimerCounterComparatorCount},
    ExplainedRegister{"TRGEValueCanCounter1", kTimerCounterComparatorCount},
    ExplainedRegister{"TRLEValueCanCounter1", kTimerCounterComparatorCount},
    // CAN trigger output, run control and bus.
    ExplainedRegister{"TriggerOutInitialValue", 1},
    ExplainedRegister{"TriggerOutPulseBehavior", 1},
    ExplainedRegister{"TriggerOutDuration", 1},
    ExplainedRegister{"TriggerOutSynchronization", 1},
    ExplainedRegister{"TriggerFsmControl", 1},
    ExplainedRegister{"XcvrControl", 1},
    ExplainedRegister{"BusProtocolControl", 1},
    ExplainedRegister{"VbatEnable", 1},
    ExplainedRegister{"VbatSenseSource", 1},
    ExplainedRegister{"CanProtocolTimingSamplePointLocation", 1},
    ExplainedRegister{"CanProtocolTimingNumSamplePoints", 1},
    ExplainedRegister{"CanProtocolTimingSJW", 1},
    ExplainedRegister{"CanProtocolTimingSyncSeg", 1},
    ExplainedRegister{"CanAckEnable", 1},
    ExplainedRegister{"CanErrorFrameEnable", 1},
    // LIN: one phrase in one state, instance 0 throughout.
    ExplainedRegister{"TPEvalLinEventJustPosted", 1},
    ExplainedRegister{"TPEvalLinEventTypeMR", 1},
    ExplainedRegister{"TPEvalLinEventDurationMR", 1},
    ExplainedRegister{"TPEvalLinFrameIdMR", 1},
    ExplainedRegister{"TPEvalLinFrameNumValidDataMR", 1},
    ExplainedRegister{"TPEvalLinFrameDataMR", 1},
    ExplainedRegister{"TPEvalLinFrameErrorInfoMR", 1},
    ExplainedRegister{"TPLinOperator", 1},
    ExplainedRegister{"TPLinActionState", 1},
    ExplainedRegister{"TPLinActionTriggerOut", 1},
    ExplainedRegister{"TPLinActionStopFsm", 1},
    ExplainedRegister{"TSLinPhrase0", 1},
    ExplainedRegister{"TSLinPhrase1", 1},
    ExplainedRegister{"TSLinPhrase2", 1},
    ExplainedRegister{"TSLinPhrase3", 1},
    ExplainedRegister{"TSLinPhrase4", 1},
    ExplainedRegister{"TSLinPhrase5", 1},
    ExplainedRegister{"TSLinPhrase6", 1},
    ExplainedRegister{"TSLinPhrase7", 1},
    ExplainedRegister{"TRGEValueLinFrameIdMR", 1},
    ExplainedRegister{"TRLEValueLinFrameIdMR", 1},
    ExplainedRegister{"TRMaskLinFrameDataMR", 1},
    ExplainedRegister{"TRGEValueLinFrameDataMR", 1},
    ExplainedRegister{"TRLEValueLinFrameDataMR", 1},
    ExplainedRegister{"TRMaskLinFrameErrorInfoMR", 1},
    ExplainedRegister{"LinProtocolChecksumCtrl", 1},
    ExplainedRegister{"BusProtocolControlMore", 1},
};

// Fields without a register name: the driver's bus clocking, the LIN timing
// values and the LIN run control.
inline constexpr std::array kLinTimingFields{
    module_map::field::LinTiming1, module_map::field::LinTiming2, module_map::field::LinTiming3,
    module_map::field::LinTiming4, module_map::field::LinTiming5, module_map::field::LinTiming6,
};

inline constexpr std::array kUnnamedFields{
    module_map::field::ClockingRequestedRate, module_map::field::ClockingActualRate,
    module_map::field::ClockingQuanta,        module_map::field::ClockingPrescaler,
    module_map::field::LinFsmControl,
};

}  // namespace zynctl
