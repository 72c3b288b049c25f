// The LIN trigger: bus setup, one frame condition in phrase 0, a fixed
// one-phrase program, and the start of the LIN trigger state machine. Every
// LIN register is written at instance 0.
#include <array>
#include <cstdint>
#include <span>

#include "vantrel/native/module_controller.h"
#include "vantrel/native/module_session.h"
#include "vantrel/registers/register_names.h"
#include "vantrel/trigger/can_condition_writes.h"
#include "vantrel/registers/field_write.h"
#include "vantrel/trigger/lin_fields.h"
#include "vantrel/trigger/operand_codes.h"
#include "vantrel/trigger/register_write.h"
#include "vantrel/trigger/trigger_program.h"

namespace vantrel {
namespace {

constexpr std::int32_t kInstance = 0;                               // phrase 0, comparator 0, state 0
constexpr std::int32_t kErrorInfoEvaluator = kEnable4BitEvaluator;  // comparator 0
constexpr std::int32_t kEvaluatorOff = 0;

// The steps of a frame condition, each one or more register writes.
enum class ConditionStep {
    identifier,        // bounds and evaluator of the frame identifier
    dataMask,          // "TRMaskLinFrameDataMR"
    data,              // bounds and evaluator of the frame data
    errorInfo,         // error-information mask and its evaluator
    clearIdEvaluator,  // the evaluators the condition leaves off
    clearDataEvaluator,
    clearErrorInfoEvaluator,
};

using enum ConditionStep;
constexpr std::array kIdentifierSteps{identifier, clearDataEvaluator, clearErrorInfoEvaluator};
constexpr std::array kDataSteps{dataMask, data, clearIdEvaluator, clearErrorInfoEvaluator};
constexpr std::array kIdentifierAndDataSteps{identifier, dataMask, data, clearErrorInfoEvaluator};
constexpr std::array kErrorInfoSteps{errorInfo, clearIdEvaluator, clearDataEvaluator};

// Indexed by linTriggerType; any type outside the table programs no condition.
constexpr std::array<std::span<const ConditionStep>, 6> kConditionSteps{
    std::span<const ConditionStep>{},  // 0
    kIdentifierSteps,                  // 1
    kDataSteps,                        // 2
    kIdentifierAndDataSteps,           // 3
    kErrorInfoSteps,                   // 4
    kErrorInfoSteps,                   // 5
};

std::span<const ConditionStep> conditionSteps(std::int16_t linTriggerType) {
    if (linTriggerType < 0 || static_cast<std::size_t>(linTriggerType) >= kConditionSteps.size()) {
        return {};
    }
    return kConditionSteps[static_cast<std::size_t>(linTriggerType)];
}

bool usesData(std::int16_t linTriggerType) {
    for (ConditionStep step : conditionSteps(linTriggerType)) {
        if (step == data) {
            return true;
        }
    }
    return false;
}

// The fixed program of phrase 0: event evaluators off, operator 2, stay in
// state 0, fire the trigger output and stop; every slot of state 0 names
// phrase 0.
constexpr std::array<RegisterWrite, 15> kLinProgram{{
    {reg::TPEvalLinEventJustPosted, 0},
    {reg::TPEvalLinEventTypeMR, 0},
    {reg::TPEvalLinEventDurationMR, 0},
    {reg::TPLinOperator, kPhraseOperator},
    {reg::TPLinActionState, 0},
    {reg::TPLinActionTriggerOut, kTriggerOutFire},
    {reg::TPLinActionStopFsm, kStopMachine},
    {reg::TSLinPhrase0, 0},
    {reg::TSLinPhrase1, 0},
    {reg::TSLinPhrase2, 0},
    {reg::TSLinPhrase3, 0},
    {reg::TSLinPhrase4, 0},
    {reg::TSLinPhrase5, 0},
    {reg::TSLinPhrase6, 0},
    {reg::TSLinPhrase7, 0},
}};

// The LIN trigger keeps its one data value and mask in condition 0 of the
// CAN data arrays.
constexpr std::size_t kLinDataCondition = 0;

DataWords asWords(std::uint32_t high, std::uint32_t low) {
    return {static_cast<std::int32_t>(high), static_cast<std::int32_t>(low)};
}

}  // namespace

std::int32_t ModuleController::programLinTrigger(std::int16_t linTriggerType, std::int16_t checksumControl,
                                                 std::int32_t idValue1, std::int32_t idValue2, std::int16_t idOperator,
                                                 std::int16_t dataOperator, std::int32_t errorInfoMask) {
    std::uint32_t detail = 0;
    // Whether the link opened is not examined: over a link that did not
    // open the setup's writes fail.
    ModuleSession session(*this);
    if (setUpLinBus() == 0) {
        session.leaveLinkOpen();
        return 0;
    }
    writeField(*this, lin::kBusProtocolControlMore, lin::kLinBusProtocol, detail);

    const ConditionData packed =
        usesData(linTriggerType) ? packedConditionData(canTriggerSettings, kLinDataCondition) : ConditionData{};
    writeField(*this, lin::kChecksumControl, checksumControl, detail);

    for (ConditionStep step : conditionSteps(linTriggerType)) {
        switch (step) {
            case identifier:
                encodeLinFrameId(idOperator, idValue1, idValue2, kInstance);
                break;
            case dataMask:
                writeRegisterWide(reg::TRMaskLinFrameDataMR, packed.mask.high, packed.mask.low, kInstance, detail);
                break;
            case data:
                encodeLinFrameData(dataOperator, static_cast<std::uint32_t>(packed.value1.high),
                                   static_cast<std::uint32_t>(packed.value1.low),
                                   static_cast<std::uint32_t>(packed.value2.high),
                                   static_cast<std::uint32_t>(packed.value2.low), kInstance, kInstance);
                break;
            case errorInfo:
                writeRegister(reg::TRMaskLinFrameErrorInfoMR, kInstance, errorInfoMask, detail);
                writeRegister(reg::TPEvalLinFrameErrorInfoMR, kInstance, kErrorInfoEvaluator, detail);
                break;
            case clearIdEvaluator:
                writeRegister(reg::TPEvalLinFrameIdMR, kInstance, kEvaluatorOff, detail);
                break;
            case clearDataEvaluator:
                writeRegister(reg::TPEvalLinFrameDataMR, kInstance, kEvaluatorOff, detail);
                break;
            case clearErrorInfoEvaluator:
                writeRegister(reg::TPEvalLinFrameErrorInfoMR, kInstance, kEvaluatorOff, detail);
                break;
        }
    }

    writeAll(*this, kLinProgram, kInstance);
    writeField(*this, module_map::field::LinProgramBit, 0, detail);

    // Failed writes after the setup do not change the result; only the
    // closing of the link at the end of the start sequence, which ends this
    // session, does.
    return restartLinFsm(session) ? 1 : 0;
}

std::int32_t ModuleController::encodeLinFrameId(std::int32_t op, std::int32_t value1, std::int32_t value2,
                                                std::int32_t instance) {
    std::uint32_t detail = 0;
    const IdentifierBounds bounds = identifierBounds(op, value1, value2);
    writeRegister(reg::TRGEValueLinFrameIdMR, instance, bounds.lower, detail);
    writeRegister(reg::TRLEValueLinFrameIdMR, instance, bounds.upper, detail);
    writeRegister(reg::TPEvalLinFrameIdMR, instance, idEvaluatorValue(op, instance), detail);
    return 1;
}

std::int32_t ModuleController::encodeLinFrameData(std::int32_t op, std::uint32_t value1High, std::uint32_t value1Low,
                                                  std::uint32_t value2High, std::uint32_t value2Low,
                                                  std::int32_t comparator, std::int32_t phrase) {
    std::uint32_t detail = 0;
    const DataBounds bounds = dataBounds(op, asWords(value1High, value1Low), asWords(value2High, value2Low));
    // The upper bound first, unlike the identifier encoder.
    writeRegisterWide(reg::TRLEValueLinFrameDataMR, bounds.upper.high, bounds.upper.low, comparator, detail);
    writeRegisterWide(reg::TRGEValueLinFrameDataMR, bounds.lower.high, bounds.lower.low, comparator, detail);
    writeRegister(reg::TPEvalLinFrameDataMR, phrase, dataEvaluatorValue(op, comparator), detail);
    return 1;
}

}  // namespace vantrel
