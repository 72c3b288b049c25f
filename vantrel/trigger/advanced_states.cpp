// The state machine of the Advanced CAN trigger: three states of two phrases
// each, and the actions every phrase takes when it matches.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "module_map/action_codes.h"
#include "vantrel/native/module_controller.h"
#include "vantrel/registers/register_names.h"
#include "vantrel/trigger/advanced_layout.h"
#include "vantrel/trigger/can_condition_kinds.h"
#include "vantrel/trigger/register_write.h"
#include "vantrel/trigger/trigger_program.h"

namespace vantrel {
namespace {

using module_map::action::ActionCode;

// Written after the state action and the trigger-output action, in this order.
constexpr const auto& kTimerCounterRegisters = module_map::action::kTimerCounterActionRegisters;
// Without a timer or counter action its register is 0.
constexpr std::int32_t kNoTimerCounterAction = 0;

using PhraseActionCodes = std::span<const std::int16_t, kActionsPerPhrase>;

bool hasAction(PhraseActionCodes codes, std::int16_t code) {
    return std::ranges::find(codes, code) != codes.end();
}

// The value of the phrase's code for the action register; where the phrase
// names the register twice, the smaller code wins.
std::optional<std::int32_t> chosenValue(const module_map::Field& target, PhraseActionCodes codes) {
    for (const ActionCode& action : module_map::action::kActionCodes) {
        if (action.target.address == target.address && hasAction(codes, action.code)) {
            return static_cast<std::int32_t>(action.value);
        }
    }
    return std::nullopt;
}

}  // namespace

std::int32_t ModuleController::setUpAdvancedStates() {
    std::uint32_t detail = 0;
    const auto& types = canTriggerSettings.conditionType;
    for (std::int32_t state = 0; state < kAdvancedStateCount; ++state) {
        const bool secondUsed =
            types[static_cast<std::size_t>(secondPhraseOf(state))] != conditionTypeOf(CanConditionKind::unused);
        setUpStatePhrases(secondUsed ? kPhrasesPerState : 1, state);
    }
    for (std::int32_t phrase = 0; phrase < kCanConditionCount; ++phrase) {
        writeRegister(reg::TPCanOperator, phrase, kPhraseOperator, detail);
    }
    writeAll(*this, kTriggerOutputSettings, kTriggerOutputInstance);
    setUpPhraseActions();
    return 1;
}

std::int32_t ModuleController::setUpStatePhrases(std::int32_t phraseCount, std::int32_t state) {
    std::uint32_t detail = 0;
    const std::int32_t first = firstPhraseOf(state);
    writeRegister(kStateSlots[0], state, first, detail);
    if (phraseCount != 1 && phraseCount != 2) {
        return 0;
    }
    // The last phrase watched fills the slots left over.
    const std::int32_t last = first + phraseCount - 1;
    for (std::size_t slot = 1; slot < kStateSlots.size(); ++slot) {
        writeRegister(kStateSlots[slot], state, last, detail);
    }
    return 1;
}

std::int32_t ModuleController::setUpPhraseActions() {
    std::uint32_t detail = 0;
    const std::span<const std::int16_t> allCodes{advancedTriggerSettings.phraseActions};
    for (std::int32_t phrase = 0; phrase < kCanConditionCount; ++phrase) {
        const PhraseActionCodes codes =
            allCodes.subspan(static_cast<std::size_t>(phrase) * kActionsPerPhrase).first<kActionsPerPhrase>();

        // Without a state action the phrase stays in its own state.
        writeRegister(reg::TPCanActionState, phrase,
                      chosenValue(reg::TPCanActionState, codes).value_or(stateOf(phrase)), detail);

        if (hasAction(codes, module_map::action::kFireAndStop)) {
            writeRegister(reg::TPCanActionStopFsm, phrase, kStopMachine, detail);
            writeRegister(reg::TPCanActionTriggerOut, phrase, kTriggerOutFire, detail);
        } else {
            // The bus setup already cleared the stop action.
            writeRegister(reg::TPCanActionTriggerOut, phrase, kTriggerOutIdle, detail);
        }

        for (const module_map::Field& target : kTimerCounterRegisters) {
            writeRegister(target, phrase, chosenValue(target, codes).value_or(kNoTimerCounterAction), detail);
        }
    }
    return 1;
}

}  // namespace vantrel
