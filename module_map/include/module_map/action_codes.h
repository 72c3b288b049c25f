// The action codes of the Advanced CAN trigger: each phrase carries three,
// and each code sets one action register of the phrase to a value. A code
// outside 0 to 13 does nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "module_map/field.h"
#include "module_map/registers.h"

namespace module_map::action {

// Fires the trigger output and stops the machine: two registers at once.
inline constexpr std::int16_t kFireAndStop = 0;

struct ActionCode {
    std::int16_t code;
    Field target;
    std::uint32_t value;
};

// Codes 1 to 13 in code order. Where a phrase carries two codes for one
// register, the smaller code wins.
inline constexpr std::array kActionCodes{
    ActionCode{1, reg::TPCanActionTimer0, 2},   ActionCode{2, reg::TPCanActionTimer1, 2},
    ActionCode{3, reg::TPCanActionTimer0, 4},   ActionCode{4, reg::TPCanActionTimer1, 4},
    ActionCode{5, reg::TPCanActionCounter0, 1}, ActionCode{6, reg::TPCanActionCounter1, 1},
    ActionCode{7, reg::TPCanActionCounter0, 2}, ActionCode{8, reg::TPCanActionCounter1, 2},
    ActionCode{9, reg::TPCanActionCounter0, 3}, ActionCode{10, reg::TPCanActionCounter1, 3},
    ActionCode{11, reg::TPCanActionState, 0},   ActionCode{12, reg::TPCanActionState, 1},
    ActionCode{13, reg::TPCanActionState, 2},
};

constexpr bool codesAscend() {
    for (std::size_t k = 1; k < kActionCodes.size(); ++k) {
        if (kActionCodes[k - 1].code >= kActionCodes[k].code) {
            return false;
        }
    }
    return kActionCodes.front().code > kFireAndStop;
}
// The order gives the smaller code precedence.
static_assert(codesAscend(), "the action codes are not listed in code order");

// The timer and counter action registers, in the order the program writes
// them; each is 0 when no code of the phrase names it.
inline constexpr std::array kTimerCounterActionRegisters{
    reg::TPCanActionTimer0,
    reg::TPCanActionTimer1,
    reg::TPCanActionCounter0,
    reg::TPCanActionCounter1,
};

}  // namespace module_map::action
