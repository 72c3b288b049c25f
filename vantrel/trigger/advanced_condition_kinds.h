// The condition kinds of the Advanced CAN trigger (conditionType of a
// phrase): what each kind writes into its phrase, and whether it also
// compares the frame identifier when idEnabled says so.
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

struct AdvancedConditionKind {
    AdvancedCondition condition;
    bool withIdentifier;  // encodes the identifier first when idEnabled
};

namespace detail {
// Indexed by kind; 18 marks an unused phrase.
constexpr std::array<AdvancedConditionKind, 19> kAdvancedConditionKinds{{
    {AdvancedCondition::none, false},               // 0
    {AdvancedCondition::eventType, false},          // 1
    {AdvancedCondition::none, true},                // 2
    {AdvancedCondition::data, false},               // 3
    {AdvancedCondition::data, true},                // 4
    {AdvancedCondition::dataAndDlc, true},          // 5
    {AdvancedCondition::frameTypeCode3Or4, true},   // 6
    {AdvancedCondition::none, false},               // 7
    {AdvancedCondition::none, false},               // 8
    {AdvancedCondition::none, true},                // 9
    {AdvancedCondition::none, false},               // 10
    {AdvancedCondition::none, true},                // 11
    {AdvancedCondition::none, true},                // 12
    {AdvancedCondition::frameTypeBit1, false},      // 13
    {AdvancedCondition::timer0, false},             // 14
    {AdvancedCondition::timer1, false},             // 15
    {AdvancedCondition::counter0, false},           // 16
    {AdvancedCondition::counter1, false},           // 17
    {AdvancedCondition::none, false},               // 18
}};
}  // namespace detail

// Any kind outside the table writes nothing.
constexpr AdvancedConditionKind advancedConditionKind(std::int32_t kind) {
    if (kind < 0 || static_cast<std::size_t>(kind) >= detail::kAdvancedConditionKinds.size()) {
        return {AdvancedCondition::none, false};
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
