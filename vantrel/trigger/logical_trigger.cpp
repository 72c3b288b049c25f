// The Logical CAN trigger: up to three conditions, each in a phrase of its
// own, all watched in state 0 and each firing the trigger output.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "vantrel/native/error_code.h"
#include "vantrel/native/module_controller.h"
#include "vantrel/registers/register_names.h"
#include "vantrel/trigger/can_condition_kinds.h"
#include "vantrel/trigger/operand_codes.h"

namespace vantrel {
namespace {

constexpr std::int32_t kLogicalConditionCount = 3;
constexpr std::int32_t kInstance0 = 0;

// What each condition kind writes in its phrase, in the order of the fields.
// Kinds missing here (2, 7..12 and any other) write nothing for the kind;
// the identifier part is decided apart from this table.
struct LogicalConditionKind {
    std::int16_t kind;
    bool eventType;
    bool frameType;
    bool data;
    bool dlc;
    bool frameTypeBit1;
};

constexpr std::array<LogicalConditionKind, 6> kLogicalConditionKinds{{
    {1, true, false, false, false, false},
    {3, false, false, true, false, false},
    {4, false, false, true, false, false},
    {5, false, false, true, true, false},
    {6, false, true, false, false, false},
    {13, false, false, false, false, true},
}};

// Every event condition uses comparator 0, whatever its phrase.
constexpr std::int32_t kEventTypeMask = 4;
constexpr std::int32_t kEventTypeComparator = 0;
constexpr std::int32_t kEnable4BitEvaluator = 8;
constexpr std::int32_t kEnable6BitEvaluator = 32;
constexpr std::int32_t kFrameTypeBit1Mask = 2;

const LogicalConditionKind* findLogicalKind(std::int32_t kind) {
    const auto* found = std::find_if(kLogicalConditionKinds.begin(), kLogicalConditionKinds.end(),
                                     [kind](const LogicalConditionKind& row) {
                                         return row.kind == kind;
                                     });
    return found != kLogicalConditionKinds.end() ? found : nullptr;
}

constexpr std::array<std::string_view, 8> kStateSlots{
    reg::TSPhrase0, reg::TSPhrase1, reg::TSPhrase2, reg::TSPhrase3,
    reg::TSPhrase4, reg::TSPhrase5, reg::TSPhrase6, reg::TSPhrase7,
};

// The phrase in slot j of state 0 for n used conditions: phrases 0..n-1 in
// order, the last one repeated. With n = 0 the first three slots hold 0 and
// the others n - 1.
constexpr std::int32_t logicalSlotPhrase(std::size_t slot, std::int32_t n) {
    switch (slot) {
        case 0:
            return 0;
        case 1:
            return (n == 2 || n == 3) ? 1 : 0;
        case 2:
            return n == 3 ? 2 : (n == 2 ? 1 : 0);
        default:
            return n - 1;
    }
}

constexpr std::int32_t kOperatorPhraseActive = 2;
constexpr std::int32_t kStayInState0 = 0;
constexpr std::int32_t kTriggerOutAction = 3;

struct RegisterValue {
    std::string_view name;
    std::int32_t value;
};
constexpr std::array<RegisterValue, 4> kTriggerOutput{{
    {reg::TriggerOutInitialValue, 1},
    {reg::TriggerOutPulseBehavior, 0},
    {reg::TriggerOutDuration, 10},
    {reg::TriggerOutSynchronization, 0},
}};

}  // namespace

bool ModuleController::setUpLogicalPhrases(std::int32_t n) {
    std::uint32_t detail = 0;
    for (std::size_t slot = 0; slot < kStateSlots.size(); ++slot) {
        writeRegister(kStateSlots[slot], kInstance0, logicalSlotPhrase(slot, n), detail);
    }
    for (std::int32_t phrase = 0; phrase < kLogicalConditionCount; ++phrase) {
        writeRegister(reg::TPCanOperator, phrase, kOperatorPhraseActive, detail);
    }
    for (std::int32_t phrase = 0; phrase < kLogicalConditionCount; ++phrase) {
        writeRegister(reg::TPCanActionState, phrase, kStayInState0, detail);
    }
    for (const RegisterValue& write : kTriggerOutput) {
        writeRegister(write.name, kInstance0, write.value, detail);
    }
    for (std::int32_t phrase = 0; phrase < kLogicalConditionCount; ++phrase) {
        writeRegister(reg::TPCanActionTriggerOut, phrase, kTriggerOutAction, detail);
    }
    return true;
}

bool ModuleController::programLogicalTrigger() {
    initializeInterface();
    if (openLink() != 0) {
        return false;
    }
    if (!setUpCanBus()) {
        return false;
    }

    const CanTriggerSettings& settings = canTriggerSettings;
    const auto used = static_cast<std::int32_t>(
        std::count_if(settings.conditionType.begin(),
                      settings.conditionType.begin() + kLogicalConditionCount,
                      [](std::int16_t kind) { return kind != kConditionUnused; }));
    setUpLogicalPhrases(used);

    std::uint32_t detail = 0;
    std::int32_t phraseCounter = 0;
    for (std::size_t k = 0; k < static_cast<std::size_t>(kLogicalConditionCount); ++k) {
        const std::int32_t kind = settings.conditionType[k];
        const std::int32_t frameFormat = settings.frameFormat[k];

        DataWords value1{0, 0};
        DataWords value2{0, 0};
        DataWords mask{0, 0};
        if (conditionUsesData(kind)) {
            const std::size_t first = k * kDataBytesPerCondition;
            packDataBytes(&settings.dataValue1[first], value1.high, value1.low);
            packDataBytes(&settings.dataValue2[first], value2.high, value2.low);
            packDataBytes(&settings.dataMask[first], mask.high, mask.low);
        }

        const std::int32_t phrase = phraseCounter++;
        if (settings.idEnabled[k] && conditionUsesIdentifier(kind)) {
            encodeCanFrameId(settings.idOperator[k], settings.idValue1[k], settings.idValue2[k],
                             phrase, frameFormat);
            encodeCanFrameType(frameTypeCodeFor(kind, frameFormat), phrase);
        }

        if (kind == kConditionUnused) {
            --phraseCounter;
        } else if (const LogicalConditionKind* row = findLogicalKind(kind); row != nullptr) {
            if (row->eventType) {
                writeRegister(reg::TRMaskCanEventTypeMR, kEventTypeComparator, kEventTypeMask,
                              detail);
                writeRegister(reg::TPEvalCanEventTypeMR, phrase, kEnable4BitEvaluator, detail);
            }
            if (row->frameType) {
                encodeCanFrameType(frameTypeCodeFor(kind, frameFormat), phrase);
            }
            if (row->data) {
                writeRegisterWide(reg::TRMaskCanFrameDataMR, mask.high, mask.low, phrase,
                                  detail);
                encodeCanFrameDataInPhrase(settings.dataOperator[k], value1.high, value1.low,
                                           value2.high, value2.low, phrase);
            }
            if (row->dlc) {
                encodeCanFrameDlc(settings.dlc[k], phrase);
            }
            if (row->frameTypeBit1) {
                writeRegister(reg::TRMaskCanFrameTypeMR, phrase, kFrameTypeBit1Mask, detail);
                writeRegister(reg::TPEvalCanFrameTypeMR, phrase, phrase | kEnable6BitEvaluator,
                              detail);
            }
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
