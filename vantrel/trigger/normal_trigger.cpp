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
    {.kind = 1, .eventType = true},
    {.kind = 2, .frameType = true},
    {.kind = 3, .data = true},
    {.kind = 4, .frameType = true, .data = true},
    {.kind = 5, .frameType = true, .data = true, .dlc = true},
    {.kind = 6, .frameType = true},
    {.kind = 7, .errorInfoMask = 1 << 14},
    {.kind = 8, .errorInfoMask = 1 << 3},
    {.kind = 9, .errorInfoMask = 1 << 5, .frameType = true},
    {.kind = 10, .errorInfoMask = 1 << 0},
    {.kind = 11, .errorInfoMask = 1 << 2, .frameType = true},
    {.kind = 12, .errorInfoMask = 1 << 6, .frameType = true},
    {.kind = 13, .frameTypeBit1 = true},
}};

}  // namespace

bool ModuleController::programNormalTrigger() {
    if (!startSession()) {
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
