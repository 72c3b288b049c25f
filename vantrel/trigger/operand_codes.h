// Operand codes of the module's comparison operators, and the evaluator
// values built from them. Pure functions: they touch no register.
//
// Operator types 1..8 arrive from the Java side (idOperator, dataOperator and
// the LIN and timer/counter operators). 7 and 8 are the range forms of 1 and 2:
// the module sees the same operator field, only the loaded bounds differ.
#pragma once

#include <cstdint>

namespace vantrel {

inline constexpr std::int32_t kNoOperandCode = -1;

// The operand code of an operator type (its operator field is code / 4), or
// kNoOperandCode for an operator outside 1..8.
std::int32_t operandCode(std::int32_t op);

// True for the range operators 7 and 8, whose bounds are the smaller and the
// larger of two values; every other operator loads the first value into both.
bool isRangeOperator(std::int32_t op);

// Data-style evaluator (data, LIN data, timers, counters): operand code OR
// comparator; kNoOperandCode when the operator has none.
std::int32_t dataEvaluatorValue(std::int32_t op, std::int32_t comparator);

// The same value as dataEvaluatorValue, under the name the timer and counter
// conditions of the Advanced trigger use.
std::int32_t dataEvaluatorValueForwarded(std::int32_t op, std::int32_t comparator);

// Identifier evaluator (CAN and LIN identifiers): operand code shifted left by
// 2, OR comparator; kNoOperandCode when the operator has none.
std::int32_t idEvaluatorValue(std::int32_t op, std::int32_t comparator);

// The bounds an identifier comparator loads: for the range operators the
// smaller and the larger value compared as signed 32-bit numbers, for every
// other operator the first value twice.
struct IdentifierBounds {
    std::int32_t lower;
    std::int32_t upper;
};
IdentifierBounds identifierBounds(std::int32_t op, std::int32_t value1, std::int32_t value2);

// A 64-bit data value as the register access moves it: two 32-bit words.
struct DataWords {
    std::int32_t high;
    std::int32_t low;
};
struct DataBounds {
    DataWords lower;
    DataWords upper;
};
// The bounds a data comparator loads: for the range operators the two values
// ordered as unsigned 64-bit numbers (high word first), for every other
// operator the first value twice.
DataBounds dataBounds(std::int32_t op, DataWords value1, DataWords value2);

// Value of "BusProtocolControl" for busProtocol 1, 2, 3 (4, 8, 12); -1 for
// any other selection.
std::int32_t busProtocolCode(std::int32_t busProtocol);

}  // namespace vantrel
