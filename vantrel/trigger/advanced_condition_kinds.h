// The condition kinds of the Advanced CAN trigger (conditionType of a
// phrase): what each kind writes into its phrase. Whether it also compares
// the frame identifier is conditionUsesIdentifier, as in the other programs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vantrel {

enum class AdvancedCondition {
    none,               // the phrase matches on its identifier, or not at all
    eventType,          // event-type comparator 0
    data,               // data mask and bounds in the next data comparator
    dataAndDlc,         // as data, and the data length code
    frameTypeCode3Or4,  // frame-type code 3 (standard) or 4 (extended)
    frameTypeBit1,      // frame-type mask bit 1
    timer0,
    timer1,
    counter0,
    counter1,
};

namespace detail {
// Indexed by kind; 18 marks an unused phrase.
constexpr std::array<AdvancedCondition, 19> kAdvancedConditionKinds{
    AdvancedCondition::none,               // 0
    AdvancedCondition::eventType,          // 1
    AdvancedCondition::none,               // 2
    AdvancedCondition::data,               // 3
    AdvancedCondition::data,               // 4
    AdvancedCondition::dataAndDlc,         // 5
    AdvancedCondition::frameTypeCode3Or4,  // 6
    AdvancedCondition::none,               // 7
    AdvancedCondition::none,               // 8
    AdvancedCondition::none,               // 9
    AdvancedCondition::none,               // 10
    AdvancedCondition::none,               // 11
    AdvancedCondition::none,               // 12
    AdvancedCondition::frameTypeBit1,      // 13
    AdvancedCondition::timer0,             // 14
    AdvancedCondition::timer1,             // 15
    AdvancedCondition::counter0,           // 16
    AdvancedCondition::counter1,           // 17
    AdvancedCondition::none,               // 18
};
}  // namespace detail

// Any kind outside the table writes nothing.
constexpr AdvancedCondition advancedCondition(std::int32_t kind) {
    if (kind < 0 || static_cast<std::size_t>(kind) >= detail::kAdvancedConditionKinds.size()) {
        return AdvancedCondition::none;
    }
    return detail::kAdvancedConditionKinds[static_cast<std::size_t>(kind)];
}

constexpr bool usesDataComparator(AdvancedCondition condition) {
    return condition == AdvancedCondition::data || condition == AdvancedCondition::dataAndDlc;
}

constexpr bool usesTimerCounterComparator(AdvancedCondition condition) {
    return condition == AdvancedCondition::timer0 || condition == AdvancedCondition::timer1 ||
           condition == AdvancedCondition::counter0 || condition == AdvancedCondition::counter1;
}

}  // namespace vantrel
