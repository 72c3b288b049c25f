#include "vantrel/trigger/advanced_program_limits.h"

#include "vantrel/trigger/can_condition_kinds.h"
#include "vantrel/trigger/advanced_layout.h"

namespace vantrel {

bool advancedProgramFitsComparators(const CanTriggerSettings& settings) {
    std::int32_t dataConditions = 0;
    for (std::int32_t phrase = 0; phrase < kCanConditionCount; ++phrase) {
        const std::int16_t kind = settings.conditionType[static_cast<std::size_t>(phrase)];
        if (kind == conditionTypeOf(CanConditionKind::unused)) {
            continue;
        }
        const ConditionPart parts = conditionKind(kind).advanced;
        constexpr ConditionPart kTimerOrCounter =
            ConditionPart::timer0 | ConditionPart::timer1 | ConditionPart::counter0 | ConditionPart::counter1;
        if (has(parts, kTimerOrCounter) && phrase < kFirstTimerCounterPhrase) {
            return false;
        }
        if (has(parts, ConditionPart::data)) {
            ++dataConditions;
        }
    }
    return dataConditions <= kEvaluatorComparatorCount;
}

}  // namespace vantrel
