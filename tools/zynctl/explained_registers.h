// The registers an explanation looks at, with the instances the trigger
// programs use: six phrases, three CAN states, four data and timer/counter
// comparators, instance 0 of everything else. zynctl reads exactly these
// from a module, and nothing outside the read-write region.
#pragma once

#include <array>
#include <cstdint>

#include "module_map/field.h"
#include "module_map/fields.h"
#include "module_map/trigger_program.h"
#include "tools/zynctl/register_catalog.h"

namespace zynctl {

inline constexpr std::uint32_t kPhraseCount = module_map::program::kCanPhraseCount;
inline constexpr std::uint32_t kCanStateCount = module_map::program::kCanStateCount;
inline constexpr std::uint32_t kDataComparatorCount = module_map::program::kEvaluatorComparatorCount;
inline constexpr std::uint32_t kTimerCounterComparatorCount = module_map::program::kEvaluatorComparatorCount;

struct ExplainedRegister {
    module_map::Field field;
    std::uint32_t instances;
};

inline constexpr std::array kExplainedRegisters{
    // CAN phrases: evaluators, operator, actions.
    ExplainedRegister{reg::TPEvalCanEventTypeMR, kPhraseCount},
    ExplainedRegister{reg::TPEvalCanFrameTypeMR, kPhraseCount},
    ExplainedRegister{reg::TPEvalCanFrameDataMR, kPhraseCount},
    ExplainedRegister{reg::TPEvalCanFrameIdMR, kPhraseCount},
    ExplainedRegister{reg::TPEvalCanFrameDlcMR, kPhraseCount},
    ExplainedRegister{reg::TPEvalCanFrameErrorInfoMR, kPhraseCount},
    ExplainedRegister{reg::TPEvalCanFramePassiveErrorStateMR, kPhraseCount},
    ExplainedRegister{reg::TPEvalCanTimer0, kPhraseCount},
    ExplainedRegister{reg::TPEvalCanTimer1, kPhraseCount},
    ExplainedRegister{reg::TPEvalCanCounter0, kPhraseCount},
    ExplainedRegister{reg::TPEvalCanCounter1, kPhraseCount},
    ExplainedRegister{reg::TPCanOperator, kPhraseCount},
    ExplainedRegister{reg::TPCanActionTriggerOut, kPhraseCount},
    ExplainedRegister{reg::TPCanActionState, kPhraseCount},
    ExplainedRegister{reg::TPCanActionTimer0, kPhraseCount},
    ExplainedRegister{reg::TPCanActionTimer1, kPhraseCount},
    ExplainedRegister{reg::TPCanActionCounter0, kPhraseCount},
    ExplainedRegister{reg::TPCanActionCounter1, kPhraseCount},
    ExplainedRegister{reg::TPCanActionStopFsm, kPhraseCount},
    // CAN states.
    ExplainedRegister{reg::TSPhrase0, kCanStateCount},
    ExplainedRegister{reg::TSPhrase1, kCanStateCount},
    ExplainedRegister{reg::TSPhrase2, kCanStateCount},
    ExplainedRegister{reg::TSPhrase3, kCanStateCount},
    ExplainedRegister{reg::TSPhrase4, kCanStateCount},
    ExplainedRegister{reg::TSPhrase5, kCanStateCount},
    ExplainedRegister{reg::TSPhrase6, kCanStateCount},
    ExplainedRegister{reg::TSPhrase7, kCanStateCount},
    // CAN comparators.
    ExplainedRegister{reg::TRMaskCanEventTypeMR, 1},
    ExplainedRegister{reg::TRMaskCanFrameTypeMR, kPhraseCount},
    ExplainedRegister{reg::TRGEValueCanFrameIdMR, kPhraseCount},
    ExplainedRegister{reg::TRLEValueCanFrameIdMR, kPhraseCount},
    ExplainedRegister{reg::TRMaskCanFrameDlcMR, kPhraseCount},
    ExplainedRegister{reg::TRMaskCanFrameDataMR, kDataComparatorCount},
    ExplainedRegister{reg::TRGEValueCanFrameDataMR, kDataComparatorCount},
    ExplainedRegister{reg::TRLEValueCanFrameDataMR, kDataComparatorCount},
    ExplainedRegister{reg::TRMaskCanFrameErrorInfoMR, 1},
    ExplainedRegister{reg::TREQValueCanFramePassiveErrorStateMR, 1},
    ExplainedRegister{reg::TRGEValueCanTimer0, kTimerCounterComparatorCount},
    ExplainedRegister{reg::TRLEValueCanTimer0, kTimerCounterComparatorCount},
    ExplainedRegister{reg::TRGEValueCanTimer1, kTimerCounterComparatorCount},
    ExplainedRegister{reg::TRLEValueCanTimer1, kTimerCounterComparatorCount},
    ExplainedRegister{reg::TRGEValueCanCounter0, kTimerCounterComparatorCount},
    ExplainedRegister{reg::TRLEValueCanCounter0, kTimerCounterComparatorCount},
    ExplainedRegister{reg::TRGEValueCanCounter1, kTimerCounterComparatorCount},
    ExplainedRegister{reg::TRLEValueCanCounter1, kTimerCounterComparatorCount},
    // CAN trigger output, run control and bus.
    ExplainedRegister{reg::TriggerOutInitialValue, 1},
    ExplainedRegister{reg::TriggerOutPulseBehavior, 1},
    ExplainedRegister{reg::TriggerOutDuration, 1},
    ExplainedRegister{reg::TriggerOutSynchronization, 1},
    ExplainedRegister{reg::TriggerFsmControl, 1},
    ExplainedRegister{reg::XcvrControl, 1},
    ExplainedRegister{reg::BusProtocolControl, 1},
    ExplainedRegister{reg::VbatEnable, 1},
    ExplainedRegister{reg::VbatSenseSource, 1},
    ExplainedRegister{reg::CanProtocolTimingSamplePointLocation, 1},
    ExplainedRegister{reg::CanProtocolTimingNumSamplePoints, 1},
    ExplainedRegister{reg::CanProtocolTimingSJW, 1},
    ExplainedRegister{reg::CanProtocolTimingSyncSeg, 1},
    ExplainedRegister{reg::CanAckEnable, 1},
    ExplainedRegister{reg::CanErrorFrameEnable, 1},
    // LIN: one phrase in one state, instance 0 throughout.
    ExplainedRegister{reg::TPEvalLinEventJustPosted, 1},
    ExplainedRegister{reg::TPEvalLinEventTypeMR, 1},
    ExplainedRegister{reg::TPEvalLinEventDurationMR, 1},
    ExplainedRegister{reg::TPEvalLinFrameIdMR, 1},
    ExplainedRegister{reg::TPEvalLinFrameNumValidDataMR, 1},
    ExplainedRegister{reg::TPEvalLinFrameDataMR, 1},
    ExplainedRegister{reg::TPEvalLinFrameErrorInfoMR, 1},
    ExplainedRegister{reg::TPLinOperator, 1},
    ExplainedRegister{reg::TPLinActionState, 1},
    ExplainedRegister{reg::TPLinActionTriggerOut, 1},
    ExplainedRegister{reg::TPLinActionStopFsm, 1},
    ExplainedRegister{reg::TSLinPhrase0, 1},
    ExplainedRegister{reg::TSLinPhrase1, 1},
    ExplainedRegister{reg::TSLinPhrase2, 1},
    ExplainedRegister{reg::TSLinPhrase3, 1},
    ExplainedRegister{reg::TSLinPhrase4, 1},
    ExplainedRegister{reg::TSLinPhrase5, 1},
    ExplainedRegister{reg::TSLinPhrase6, 1},
    ExplainedRegister{reg::TSLinPhrase7, 1},
    ExplainedRegister{reg::TRGEValueLinFrameIdMR, 1},
    ExplainedRegister{reg::TRLEValueLinFrameIdMR, 1},
    ExplainedRegister{reg::TRMaskLinFrameDataMR, 1},
    ExplainedRegister{reg::TRGEValueLinFrameDataMR, 1},
    ExplainedRegister{reg::TRLEValueLinFrameDataMR, 1},
    ExplainedRegister{reg::TRMaskLinFrameErrorInfoMR, 1},
    ExplainedRegister{reg::LinProtocolChecksumCtrl, 1},
    ExplainedRegister{reg::BusProtocolControlMore, 1},
};

// Fields without a register name: the driver's bus clocking, the LIN timing
// values and the LIN run control.
inline constexpr std::array kLinTimingFields{
    module_map::field::LinTiming1, module_map::field::LinTiming2, module_map::field::LinTiming3,
    module_map::field::LinTiming4, module_map::field::LinTiming5, module_map::field::LinTiming6,
};

inline constexpr std::array kUnnamedFields{
    module_map::field::ClockingRequestedRate, module_map::field::ClockingActualRate, module_map::field::ClockingQuanta,
    module_map::field::ClockingPrescaler,     module_map::field::LinFsmControl,
};

}  // namespace zynctl
