#include "vantrel/trigger/can_condition_writes.h"

#include "module_map/condition_codes.h"
#include "vantrel/native/module_controller.h"
#include "vantrel/registers/register_names.h"
#include "vantrel/trigger/trigger_program.h"

namespace vantrel {
namespace {

// "TRMaskCanEventTypeMR" selects the event watched.
constexpr std::int32_t kEventTypeComparator = module_map::condition::kEventTypeComparator;
constexpr std::int32_t kEventTypeMask = module_map::condition::kEventTypeMask;
constexpr std::int32_t kFrameTypeFlag1Mask = module_map::condition::kFrameTypeFlag1Mask;

// "TRMaskCanEventTypeMR" comparator 0, which every event condition shares,
// and the event evaluator of the phrase.
void writeEventTypeCondition(ModuleController& controller, std::int32_t phrase) {
    std::uint32_t detail = 0;
    controller.writeRegister(reg::TRMaskCanEventTypeMR, kEventTypeComparator, kEventTypeMask, detail);
    controller.writeRegister(reg::TPEvalCanEventTypeMR, phrase, kEnable4BitEvaluator | kEventTypeComparator, detail);
}

// Frame-type mask bit 1 and the frame-type evaluator of the phrase.
void writeFrameTypeFlag1Condition(ModuleController& controller, std::int32_t phrase) {
    std::uint32_t detail = 0;
    controller.writeRegister(reg::TRMaskCanFrameTypeMR, phrase, kFrameTypeFlag1Mask, detail);
    controller.writeRegister(reg::TPEvalCanFrameTypeMR, phrase, phrase | kEnable6BitEvaluator, detail);
}

void writeIdentifier(ModuleController& controller, CanProgram program, const CanTriggerSettings& settings,
                     std::size_t condition, std::int32_t phrase) {
    const std::int32_t frameFormat = settings.frameFormat[condition];
    controller.encodeCanFrameId(settings.idOperator[condition], settings.idValue1[condition],
                                settings.idValue2[condition], phrase, frameFormat);
    if (program != CanProgram::normal) {
        controller.encodeCanFrameType(frameTypeCodeFor(settings.conditionType[condition], frameFormat), phrase);
    }
}

void writeConditionParts(ModuleController& controller, const CanConditionKindRow& kind, ConditionPart parts,
                         const CanTriggerSettings& settings, std::size_t condition, std::int32_t phrase,
                         std::int32_t dataComparator) {
    std::uint32_t detail = 0;
    if (has(parts, ConditionPart::event)) {
        writeEventTypeCondition(controller, phrase);
    }
    if (has(parts, ConditionPart::errorInfo)) {
        controller.writeRegister(reg::TRMaskCanFrameErrorInfoMR, phrase, 1 << kind.errorInfoFlag, detail);
        controller.writeRegister(reg::TPEvalCanFrameErrorInfoMR, phrase, kEnable4BitEvaluator, detail);
    }
    if (has(parts, ConditionPart::frameType)) {
        controller.encodeCanFrameType(
            frameTypeCodeFor(settings.conditionType[condition], settings.frameFormat[condition]), phrase);
    }
    if (has(parts, ConditionPart::data)) {
        writeDataCondition(controller, settings.dataOperator[condition], packedConditionData(settings, condition),
                           dataComparator, phrase);
    }
    if (has(parts, ConditionPart::dlc)) {
        controller.encodeCanFrameDlc(settings.dlc[condition], phrase);
    }
    if (has(parts, ConditionPart::frameTypeFlag1)) {
        writeFrameTypeFlag1Condition(controller, phrase);
    }
}

}  // namespace

ConditionData packedConditionData(const CanTriggerSettings& settings, std::size_t condition) {
    const std::size_t first = condition * kDataBytesPerCondition;
    ConditionData data{};
    ModuleController::packDataBytes(&settings.dataValue1[first], data.value1.high, data.value1.low);
    ModuleController::packDataBytes(&settings.dataValue2[first], data.value2.high, data.value2.low);
    ModuleController::packDataBytes(&settings.dataMask[first], data.mask.high, data.mask.low);
    return data;
}

void writeDataCondition(ModuleController& controller, std::int32_t op, const ConditionData& data,
                        std::int32_t comparator, std::int32_t phrase) {
    std::uint32_t detail = 0;
    controller.writeRegisterWide(reg::TRMaskCanFrameDataMR, data.mask.high, data.mask.low, comparator, detail);
    controller.encodeCanFrameData(op, data.value1.high, data.value1.low, data.value2.high, data.value2.low, comparator,
                                  phrase);
}

void writeCanCondition(ModuleController& controller, CanProgram program, const CanTriggerSettings& settings,
                       std::size_t condition, std::int32_t phrase, std::int32_t dataComparator) {
    const CanConditionKindRow& kind = conditionKind(settings.conditionType[condition]);
    if (settings.idEnabled[condition] && kind.identifier) {
        writeIdentifier(controller, program, settings, condition, phrase);
    }
    writeConditionParts(controller, kind, partsIn(kind, program), settings, condition, phrase, dataComparator);
}

}  // namespace vantrel
