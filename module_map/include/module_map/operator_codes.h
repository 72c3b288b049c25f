// The comparison operators of the module's evaluators. The Java side names an
// operator by its type 1 to 8; an evaluator holds its operand code, whose
// operator field is code / 4. Types 7 and 8 are the range forms of 1 and 2:
// the module sees the same code, only the bounds loaded differ.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace module_map {

struct OperatorCode {
    std::int32_t type;
    std::uint32_t code;
    bool range;  // bounds are the smaller and the larger of two values
};

// Operator fields (code / 4): 2 equal, 3 not equal, 4 to 7 the orderings.
inline constexpr std::array kOperatorCodes{
    OperatorCode{1, 8, false},  OperatorCode{2, 12, false}, OperatorCode{3, 20, false}, OperatorCode{4, 24, false},
    OperatorCode{5, 28, false}, OperatorCode{6, 16, false}, OperatorCode{7, 8, true},   OperatorCode{8, 12, true},
};

// The row of an operator type, or nullptr outside 1 to 8.
constexpr const OperatorCode* operatorOfType(std::int32_t type) noexcept {
    for (const OperatorCode& row : kOperatorCodes) {
        if (row.type == type) {
            return &row;
        }
    }
    return nullptr;
}

// The operator type an operand code stands for, 1 to 6: a range form
// shares its code with 1 or 2, so only the bounds tell it apart.
constexpr std::optional<std::int32_t> operatorOfCode(std::uint64_t code) noexcept {
    for (const OperatorCode& row : kOperatorCodes) {
        if (!row.range && row.code == code) {
            return row.type;
        }
    }
    return std::nullopt;
}

}  // namespace module_map
