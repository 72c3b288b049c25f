#include "vantrel/trigger/can_condition_writes.h"

#include <algorithm>

#include "vantrel/native/module_controller.h"
#include "vantrel/registers/register_names.h"
#include "vantrel/trigger/can_condition_kinds.h"
#include "vantrel/trigger/trigger_program.h"

namespace vantrel {
namespace {

// "TRMaskCanEventTypeMR" selects the event watched.
constexpr std::int32_t kEventTypeComparator = 0;
constexpr std::int32_t kEventTypeMask = 4;
constexpr std::int32_t kFrameTypeBit1Mask = 2;

}  // namespace

ConditionData packedConditionData(const CanTriggerSettings& settings, std::size_t condition) {
    const std::size_t first = condition * kDataBytesPerCondition;
    ConditionData data{};
    ModuleController::packDataBytes(&settings.dataValue1[first], data.value1.high,
                                    data.value1.low);
    ModuleController::packDataBytes(&settings.dataValue2[first], data.value2.high,
                                    data.value2.low);
    ModuleController::packDataBytes(&settings.dataMask[first], data.mask.high, data.mask.low);
    return data;
}

void writeEventTypeCondition(ModuleController& controller, std::int32_t phrase) {
    std::uint32_t detail = 0;
    controller.writeRegister(reg::TRMaskCanEventTypeMR, kEventTypeComparator, kEventTypeMask,
                             detail);
    controller.writeRegister(reg::TPEvalCanEventTypeMR, phrase,
                             kEnable4BitEvaluator | kEventTypeComparator, detail);
}

void writeFrameTypeBit1Condition(ModuleController& controller, std::int32_t phrase) {
    std::uint32_t detail = 0;
    controller.writeRegister(reg::TRMaskCanFrameTypeMR, phrase, kFrameTypeBit1Mask, detail);
    controller.writeRegister(reg::TPEvalCanFrameTypeMR, phrase, phrase | kEnable6BitEvaluator,
                             detail);
}

void writeDataCondition(ModuleController& controller, std::int32_t op, const ConditionData& data,
                        std::int32_t comparator, std::int32_t phrase) {
    std::uint32_t detail = 0;
    controller.writeRegisterWide(reg::TRMaskCanFrameDataMR, data.mask.high, data.mask.low,
                                 comparator, detail);
    controller.encodeCanFrameData(op, data.value1.high, data.value1.low, data.value2.high,
                                  data.value2.low, comparator, phrase);
}

void writeIdentifierWithFrameType(ModuleController& controller,
                                  const CanTriggerSettings& settings, std::size_t condition,
                                  std::int32_t phrase) {
    const std::int32_t frameFormat = settings.frameFormat[condition];
    controller.encodeCanFrameId(settings.idOperator[condition], settings.idValue1[condition],
                                settings.idValue2[condition], phrase, frameFormat);
    controller.encodeCanFrameType(frameTypeCodeFor(settings.conditionType[condition], frameFormat),
                                  phrase);
}

const CanConditionParts* findConditionParts(std::span<const CanConditionParts> table,
                                            std::int32_t kind) {
    const auto found = std::ranges::find(table, kind, &CanConditionParts::kind);
    return found != table.end() ? &*found : nullptr;
}

void writeConditionParts(ModuleController& controller, const CanConditionParts& parts,
                         const CanTriggerSettings& settings, std::size_t condition,
                         std::int32_t phrase) {
    std::uint32_t detail = 0;
    if (parts.eventType) {
        writeEventTypeCondition(controller, phrase);
    }
    if (parts.errorInfoMask != kNoErrorInfo) {
        controller.writeRegister(reg::TRMaskCanFrameErrorInfoMR, phrase, parts.errorInfoMask,
                                 detail);
        controller.writeRegister(reg::TPEvalCanFrameErrorInfoMR, phrase, kEnable4BitEvaluator,
                                 detail);
    }
    if (parts.frameType) {
        controller.encodeCanFrameType(
            frameTypeCodeFor(settings.conditionType[condition], settings.frameFormat[condition]),
            phrase);
    }
    if (parts.data) {
        writeDataCondition(controller, settings.dataOperator[condition],
                           packedConditionData(settings, condition), phrase, phrase);
    }
    if (parts.dlc) {
        controller.encodeCanFrameDlc(settings.dlc[condition], phrase);
    }
    if (parts.frameTypeBit1) {
        writeFrameTypeBit1Condition(controller, phrase);
    }
}

}  // namespace vantrel
