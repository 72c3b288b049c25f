// The Normal CAN trigger: one condition in phrase 0 of a one-phrase program.
#include <array>
#include <cstdint>

#include "vantrel/native/error_code.h"
#include "vantrel/native/module_controller.h"
#include "vantrel/trigger/can_condition_kinds.h"
#include "vantrel/trigger/can_condition_writes.h"

namespace vantrel {
namespace {

// Phrase, comparator and state of the one condition.
constexpr std::int32_t kPhrase0 = 0;
constexpr std::size_t kCondition0 = 0;

constexpr std::array<CanConditionParts, 13> kNormalConditionKinds{{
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
    const std::int32_t kind = settings.conditionType[kCondition0];
    // Unlike the Logical and Advanced programs, the frame type is left to
    // the kind's own parts.
    if (settings.idEnabled[kCondition0] && conditionUsesIdentifier(kind)) {
        encodeCanFrameId(settings.idOperator[kCondition0], settings.idValue1[kCondition0],
                         settings.idValue2[kCondition0], kPhrase0, settings.frameFormat[kCondition0]);
    }
    if (const CanConditionParts* parts = findConditionParts(kNormalConditionKinds, kind)) {
        writeConditionParts(*this, *parts, settings, kCondition0, kPhrase0);
    }

    if (errorCode != kNoError) {
        return false;
    }
    startTriggerFsm();
    closeLink();
    return true;
}

}  // namespace vantrel
