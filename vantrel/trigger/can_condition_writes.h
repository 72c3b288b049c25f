// The writes that put one part of a CAN condition into a phrase, shared by
// the Normal, Logical and Advanced programs, and the table form in which the
// Normal and Logical programs list the parts of each condition kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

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

// "TRMaskCanEventTypeMR" comparator 0, which every event condition shares,
// and the event evaluator of the phrase.
void writeEventTypeCondition(ModuleController& controller, std::int32_t phrase);

// Frame-type mask bit 1 (kind 13) and the frame-type evaluator of the phrase.
void writeFrameTypeBit1Condition(ModuleController& controller, std::int32_t phrase);

// The data mask in the comparator, then its bounds and the phrase's evaluator.
void writeDataCondition(ModuleController& controller, std::int32_t op, const ConditionData& data,
                        std::int32_t comparator, std::int32_t phrase);

// The identifier bounds and evaluator of the condition, then its frame type:
// how the Logical and Advanced programs write an enabled identifier.
void writeIdentifierWithFrameType(ModuleController& controller,
                                  const CanTriggerSettings& settings, std::size_t condition,
                                  std::int32_t phrase);

inline constexpr std::int32_t kNoErrorInfo = 0;

// What a condition kind writes into its phrase. The parts are written in the
// order of the fields: event, error information, frame type, data, data
// length code, the frame-type bit 1 of kind 13.
struct CanConditionParts {
    std::int16_t kind = 0;
    bool eventType = false;
    std::int32_t errorInfoMask = kNoErrorInfo;  // one bit of the 16-bit comparator
    bool frameType = false;
    bool data = false;
    bool dlc = false;
    bool frameTypeBit1 = false;
};

// The row of kind, or nullptr: a kind missing from the table writes nothing.
const CanConditionParts* findConditionParts(std::span<const CanConditionParts> table,
                                            std::int32_t kind);

// Writes the parts of condition c into phrase p; its data use comparator p.
void writeConditionParts(ModuleController& controller, const CanConditionParts& parts,
                         const CanTriggerSettings& settings, std::size_t condition,
                         std::int32_t phrase);

}  // namespace vantrel
