// Registers of the trigger program that several test suites expect to see
// written: the eight slots of a state and the trigger-output settings.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "vantrel/registers/register_names.h"

namespace trigger_test {

// "TSPhrase0" .. "TSPhrase7"; instance s is state s.
inline constexpr std::array<std::string_view, 8> kStateSlotNames{
    vantrel::reg::TSPhrase0, vantrel::reg::TSPhrase1, vantrel::reg::TSPhrase2, vantrel::reg::TSPhrase3,
    vantrel::reg::TSPhrase4, vantrel::reg::TSPhrase5, vantrel::reg::TSPhrase6, vantrel::reg::TSPhrase7,
};

struct ExpectedSetting {
    std::string_view name;
    std::int32_t value;
};

// Written at instance 0 by every CAN program, in this order.
inline constexpr std::array<ExpectedSetting, 4> kTriggerOutputSettings{{
    {vantrel::reg::TriggerOutInitialValue, 1},
    {vantrel::reg::TriggerOutPulseBehavior, 0},
    {vantrel::reg::TriggerOutDuration, 10},
    {vantrel::reg::TriggerOutSynchronization, 0},
}};

}  // namespace trigger_test
