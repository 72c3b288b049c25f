// The CAN trigger conditions and bus settings as the Java side last gave them.
#pragma once

#include <array>
#include <cstdint>

#include "module_map/trigger_program.h"

namespace vantrel {

// One condition per CAN phrase.
inline constexpr int kCanConditionCount = module_map::program::kCanPhraseCount;
// The Logical trigger uses the first of them.
inline constexpr int kLogicalConditionCount = module_map::program::kLogicalConditionCount;
inline constexpr int kDataBytesPerCondition = 8;

struct CanTriggerSettings {
    std::array<std::int16_t, kCanConditionCount> conditionType{};  // a CanConditionKind
    std::array<std::int16_t, kCanConditionCount> frameFormat{};    // 1 standard, else extended
    std::array<bool, kCanConditionCount> idEnabled{};
    std::array<std::int32_t, kCanConditionCount> idValue1{};
    std::array<std::int32_t, kCanConditionCount> idValue2{};
    std::array<std::int16_t, kCanConditionCount> idOperator{};
    // Byte k of condition c at entry 8c + k.
    std::array<std::int16_t, std::size_t{kCanConditionCount} * kDataBytesPerCondition> dataValue1{};
    std::array<std::int16_t, std::size_t{kCanConditionCount} * kDataBytesPerCondition> dataValue2{};
    std::array<std::int16_t, std::size_t{kCanConditionCount} * kDataBytesPerCondition> dataMask{};
    std::array<std::int16_t, kCanConditionCount> dataOperator{};
    std::array<std::int16_t, kCanConditionCount> dlc{};
    std::int16_t busProtocol = 0;
    std::int32_t samplePointLocation = 0;
    std::int32_t syncJumpWidth = 0;
    bool ackEnable = false;
};

}  // namespace vantrel
