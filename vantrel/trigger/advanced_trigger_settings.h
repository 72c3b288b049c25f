// The timer, counter and action settings of the Advanced CAN trigger.
#pragma once

#include <array>
#include <cstdint>

#include "vantrel/trigger/can_trigger_settings.h"

namespace vantrel {

inline constexpr int kActionsPerPhrase = 3;

struct AdvancedTriggerSettings {
    std::array<std::int64_t, kCanConditionCount> timer0Value{};
    std::array<std::int64_t, kCanConditionCount> timer1Value{};
    std::array<std::int32_t, kCanConditionCount> counter0Value{};
    std::array<std::int32_t, kCanConditionCount> counter1Value{};
    std::array<std::int16_t, kCanConditionCount> timerCounterOperator{};
    // Action codes of phrase p at entries 3p, 3p + 1, 3p + 2.
    std::array<std::int16_t, std::size_t{kCanConditionCount} * kActionsPerPhrase> phraseActions{};
};

}  // namespace vantrel
