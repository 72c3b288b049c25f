// The writes that put one part of a CAN condition into a phrase, shared by
// the Normal, Logical and Advanced programs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vantrel/trigger/can_condition_kinds.h"
#include "vantrel/trigger/can_trigger_settings.h"
#include "vantrel/trigger/operand_codes.h"

namespace vantrel {

class ModuleController;

// The data bytes of one condition, packed as the comparators take them.
struct ConditionData {
    DataWords value1;
    DataWords value2;
    DataWords mask;
};
// Entries 8c .. 8c + 7 of dataValue1, dataValue2 and dataMask of condition c.
ConditionData packedConditionData(const CanTriggerSettings& settings, std::size_t condition);

// The data mask in the comparator, then its bounds and the phrase's evaluator.
void writeDataCondition(ModuleController& controller, std::int32_t op, const ConditionData& data,
                        std::int32_t comparator, std::int32_t phrase);

enum class CanProgram { normal, logical, advanced };

constexpr ConditionPart partsIn(const CanConditionKindRow& row, CanProgram program) {
    switch (program) {
        case CanProgram::normal:
            return row.normal;
        case CanProgram::logical:
            return row.logical;
        case CanProgram::advanced:
            return row.advanced;
    }
    return ConditionPart::none;
}

// Writes condition c of the settings into phrase p, its data bounds into
// dataComparator: first the identifier when it is enabled and the kind
// compares one (the Logical and Advanced programs add its frame type, the
// Normal one leaves that to the kind), then the parts of the kind's column.
// The timer and counter parts are the Advanced program's own.
void writeCanCondition(ModuleController& controller, CanProgram program, const CanTriggerSettings& settings,
                       std::size_t condition, std::int32_t phrase, std::int32_t dataComparator);

}  // namespace vantrel
