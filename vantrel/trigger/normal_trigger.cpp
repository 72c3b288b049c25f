// The Normal CAN trigger: one condition in phrase 0 of a one-phrase program.
#include <algorithm>
#include <array>
#include <cstdint>

#include "vantrel/native/error_code.h"
#include "vantrel/native/module_controller.h"
#include "vantrel/registers/register_names.h"
#include "vantrel/trigger/can_condition_kinds.h"
#include "vantrel/trigger/operand_codes.h"

namespace vantrel {
namespace {

// Phrase, comparator and state of the one condition.
constexpr std::int32_t kPhrase0 = 0;

constexpr std::int32_t kNoErrorInfo = 0;

// What each condition kind writes. A kind writes its parts in the order of
// the fields: event, error information, frame type, data, data length code,
// the frame-type bit 1 of kind 13.
struct NormalConditionKind {
    std::int16_t kind;
    bool eventType;
    std::int32_t errorInfoMask;  // one bit of the 16-bit comparator, 0 = none
    bool frameType;
    bool data;
    bool dlc;
    bool frameTypeBit1;
};

constexpr std::array<NormalConditionKind, 13> kNormalConditionKinds{{
    {1, true, kNoErrorInfo, false, false, false, false},
    {2, false, kNoErrorInfo, true, false, false, false},
    {3, false, kNoErrorInfo, false, true, false, false},
    {4, false, kNoErrorInfo, true, true, false, false},
    {5, false, kNoErrorInfo, true, true, true, false},
    {6, false, kNoErrorInfo, true, false, false, false},
    {7, false, 1 << 14, false, false, false, false},
    {8, false, 1 << 3, false, false, false, false},
    {9, false, 1 << 5, true, false, false, false},
    {10, false, 1 << 0, false, false, false, false},
    {11, false, 1 << 2, true, false, false, false},
    {12, false, 1 << 6, true, false, false, false},
    {13, false, kNoErrorInfo, false, false, false, true},
}};

// "TRMaskCanEventTypeMR" selects the event watched; the 4-bit evaluators are
// enabled by their top bit, with comparator 0; the 6-bit one by bit 5.
constexpr std::int32_t kEventTypeMask = 4;
constexpr std::int32_t kEnable4BitEvaluator = 8;
constexpr std::int32_t kEnable6BitEvaluator = 32;
constexpr std::int32_t kFrameTypeBit1Mask = 2;

const NormalConditionKind* findNormalKind(std::int32_t kind) {
    const auto* found = std::find_if(kNormalConditionKinds.begin(), kNormalConditionKinds.end(),
                                     [kind](const NormalConditionKind& row) {
                                         return row.kind == kind;
                                     });
    return found != kNormalConditionKinds.end() ? found : nullptr;
}

}  // namespace

bool ModuleController::programNormalTrigger() {
    initializeInterface();
    if (openLink() != 0) {
        return false;
    }
    if (!setUpCanBus()) {
        return false;
    }
    setUpSinglePhrase();

    const CanTriggerSettings& settings = canTriggerSettings;
    const std::int32_t kind = settings.conditionType[0];
    const std::int32_t frameFormat = settings.frameFormat[0];

    DataWords value1{0, 0};
    DataWords value2{0, 0};
    DataWords mask{0, 0};
    if (conditionUsesData(kind)) {
        packDataBytes(&settings.dataValue1[0], value1.high, value1.low);
        packDataBytes(&settings.dataValue2[0], value2.high, value2.low);
        packDataBytes(&settings.dataMask[0], mask.high, mask.low);
    }
    if (settings.idEnabled[0] && conditionUsesIdentifier(kind)) {
        encodeCanFrameId(settings.idOperator[0], settings.idValue1[0], settings.idValue2[0],
                         kPhrase0, frameFormat);
    }

    std::uint32_t detail = 0;
    if (const NormalConditionKind* row = findNormalKind(kind); row != nullptr) {
        if (row->eventType) {
            writeRegister(reg::TRMaskCanEventTypeMR, kPhrase0, kEventTypeMask, detail);
            writeRegister(reg::TPEvalCanEventTypeMR, kPhrase0, kEnable4BitEvaluator, detail);
        }
        if (row->errorInfoMask != kNoErrorInfo) {
            writeRegister(reg::TRMaskCanFrameErrorInfoMR, kPhrase0, row->errorInfoMask, detail);
            writeRegister(reg::TPEvalCanFrameErrorInfoMR, kPhrase0, kEnable4BitEvaluator,
                          detail);
        }
        if (row->frameType) {
            encodeCanFrameType(frameTypeCodeFor(kind, frameFormat), kPhrase0);
        }
        if (row->data) {
            writeRegisterWide(reg::TRMaskCanFrameDataMR, mask.high, mask.low, kPhrase0, detail);
            encodeCanFrameDataInPhrase(settings.dataOperator[0], value1.high, value1.low,
                                       value2.high, value2.low, kPhrase0);
        }
        if (row->dlc) {
            encodeCanFrameDlc(settings.dlc[0], kPhrase0);
        }
        if (row->frameTypeBit1) {
            writeRegister(reg::TRMaskCanFrameTypeMR, kPhrase0, kFrameTypeBit1Mask, detail);
            writeRegister(reg::TPEvalCanFrameTypeMR, kPhrase0, kEnable6BitEvaluator, detail);
        }
    }

    if (errorCode != kNoError) {
        return false;
    }
    startTriggerFsm();
    closeLink();
    return true;
}

}  // namespace vantrel
