// The state machine of the Advanced CAN trigger: three states of two phrases
// each, and the actions every phrase takes when it matches.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "vantrel/native/module_controller.h"
#include "vantrel/registers/register_names.h"
#include "vantrel/trigger/advanced_layout.h"
#include "vantrel/trigger/register_write.h"
#include "vantrel/trigger/trigger_program.h"

namespace vantrel {
namespace {

// One action code and the value it puts into its action register.
struct ActionChoice {
    std::int16_t code;
    std::int32_t value;
};

// An action register, its choices in order of precedence (the smaller code
// wins), and its value when no choice of the phrase applies.
struct ActionRule {
    module_map::Field target;
    std::span<const ActionChoice> choices;
    std::int32_t fallback;
};

constexpr std::int16_t kFireAndStop = 0;
constexpr std::int32_t kStopFsm = 1;

constexpr std::array kStateChoices{ActionChoice{11, 0}, ActionChoice{12, 1}, ActionChoice{13, 2}};
constexpr std::array kTimer0Choices{ActionChoice{1, 2}, ActionChoice{3, 4}};
constexpr std::array kTimer1Choices{ActionChoice{2, 2}, ActionChoice{4, 4}};
constexpr std::array kCounter0Choices{ActionChoice{5, 1}, ActionChoice{7, 2}, ActionChoice{9, 3}};
constexpr std::array kCounter1Choices{ActionChoice{6, 1}, ActionChoice{8, 2}, ActionChoice{10, 3}};

// Written after the state action and the trigger-output action, in this order.
constexpr std::array kTimerCounterRules{
    ActionRule{reg::TPCanActionTimer0, kTimer0Choices, 0},
    ActionRule{reg::TPCanActionTimer1, kTimer1Choices, 0},
    ActionRule{reg::TPCanActionCounter0, kCounter0Choices, 0},
    ActionRule{reg::TPCanActionCounter1, kCounter1Choices, 0},
};

using PhraseActionCodes = std::span<const std::int16_t, kActionsPerPhrase>;

bool hasAction(PhraseActionCodes codes, std::int16_t code) {
    return std::ranges::find(codes, code) != codes.end();
}

std::optional<std::int32_t> chosenValue(std::span<const ActionChoice> choices,
                                        PhraseActionCodes codes) {
    for (const ActionChoice& choice : choices) {
        if (hasAction(codes, choice.code)) {
            return choice.value;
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
            types[static_cast<std::size_t>(secondPhraseOf(state))] != kConditionUnused;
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
            allCodes.subspan(static_cast<std::size_t>(phrase) * kActionsPerPhrase)
                .first<kActionsPerPhrase>();

        // Without a state action the phrase stays in its own state.
        writeRegister(reg::TPCanActionState, phrase,
                      chosenValue(kStateChoices, codes).value_or(stateOf(phrase)), detail);

        if (hasAction(codes, kFireAndStop)) {
            writeRegister(reg::TPCanActionStopFsm, phrase, kStopFsm, detail);
            writeRegister(reg::TPCanActionTriggerOut, phrase, kTriggerOutFire, detail);
        } else {
            // The bus setup already cleared the stop action.
            writeRegister(reg::TPCanActionTriggerOut, phrase, kTriggerOutIdle, detail);
        }

        for (const ActionRule& rule : kTimerCounterRules) {
            writeRegister(rule.target, phrase, chosenValue(rule.choices, codes).value_or(rule.fallback),
                          detail);
        }
    }
    return 1;
}

}  // namespace vantrel
