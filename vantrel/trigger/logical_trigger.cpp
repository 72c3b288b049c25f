// The Logical CAN trigger: up to three conditions, each in a phrase of its
// own, all watched in state 0 and each firing the trigger output.
#include <algorithm>
#include <array>
#include <cstdint>

#include "vantrel/native/module_controller.h"
#include "vantrel/registers/register_names.h"
#include "vantrel/trigger/can_condition_kinds.h"
#include "vantrel/trigger/can_condition_writes.h"
#include "vantrel/trigger/can_program.h"
#include "vantrel/trigger/register_write.h"
#include "vantrel/trigger/trigger_program.h"

namespace vantrel {
namespace {

constexpr std::int32_t kState0 = 0;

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

}  // namespace

bool ModuleController::setUpLogicalPhrases(std::int32_t n) {
    std::uint32_t detail = 0;
    for (std::size_t slot = 0; slot < kStateSlots.size(); ++slot) {
        writeRegister(kStateSlots[slot], kState0, logicalSlotPhrase(slot, n), detail);
    }
    for (std::int32_t phrase = 0; phrase < kLogicalConditionCount; ++phrase) {
        writeRegister(reg::TPCanOperator, phrase, kPhraseOperator, detail);
    }
    // Every phrase keeps the machine in state 0.
    for (std::int32_t phrase = 0; phrase < kLogicalConditionCount; ++phrase) {
        writeRegister(reg::TPCanActionState, phrase, kState0, detail);
    }
    writeAll(*this, kTriggerOutputSettings, kTriggerOutputInstance);
    for (std::int32_t phrase = 0; phrase < kLogicalConditionCount; ++phrase) {
        writeRegister(reg::TPCanActionTriggerOut, phrase, kTriggerOutFire, detail);
    }
    return true;
}

bool ModuleController::programLogicalTrigger() {
    return runCanProgram(*this, MachineAfterProgram::started, [this] {
        const CanTriggerSettings& settings = canTriggerSettings;
        const auto used = static_cast<std::int32_t>(
            std::count_if(settings.conditionType.begin(), settings.conditionType.begin() + kLogicalConditionCount,
                          [](std::int16_t kind) { return kind != conditionTypeOf(CanConditionKind::unused); }));
        setUpLogicalPhrases(used);

        // An unused condition takes no phrase: the ones after it move down.
        std::int32_t phrase = 0;
        for (std::size_t k = 0; k < static_cast<std::size_t>(kLogicalConditionCount); ++k) {
            if (settings.conditionType[k] == conditionTypeOf(CanConditionKind::unused)) {
                continue;
            }
            writeCanCondition(*this, CanProgram::logical, settings, k, phrase, phrase);
            ++phrase;
        }
    });
}

}  // namespace vantrel
