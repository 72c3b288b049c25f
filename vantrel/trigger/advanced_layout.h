// How the Advanced CAN trigger lays its six phrases out over the module's
// trigger program: three states of two phrases each, and which comparators
// the timer, counter and data conditions may use.
#pragma once

#include <cstdint>

#include "module_map/trigger_program.h"
#include "vantrel/trigger/can_trigger_settings.h"

namespace vantrel {

inline constexpr std::int32_t kAdvancedStateCount = module_map::program::kCanStateCount;
inline constexpr std::int32_t kPhrasesPerState = kCanConditionCount / kAdvancedStateCount;
static_assert(kAdvancedStateCount * kPhrasesPerState == kCanConditionCount);

constexpr std::int32_t stateOf(std::int32_t phrase) {
    return phrase / kPhrasesPerState;
}
constexpr std::int32_t firstPhraseOf(std::int32_t state) {
    return state * kPhrasesPerState;
}
constexpr std::int32_t secondPhraseOf(std::int32_t state) {
    return firstPhraseOf(state) + 1;
}

// The data, timer and counter evaluators name their comparator in two bits.
inline constexpr std::int32_t kEvaluatorComparatorCount = module_map::program::kEvaluatorComparatorCount;

// Timer and counter conditions of phrase p use comparator p - 2, so only
// phrases 2 to 5 can hold them.
inline constexpr std::int32_t kFirstTimerCounterPhrase = module_map::program::kFirstTimerCounterPhrase;
constexpr std::int32_t timerCounterComparatorOf(std::int32_t phrase) {
    return phrase - kFirstTimerCounterPhrase;
}

}  // namespace vantrel
