#include "vantrel/trigger/operand_codes.h"

#include <array>

#include "module_map/condition_codes.h"
#include "module_map/operator_codes.h"

namespace vantrel {
namespace {

// The identifier evaluator holds the operator field two bits higher than the
// data evaluator, above a 4-bit comparator index.
constexpr unsigned kIdOperatorShift = module_map::condition::kIdCodeShift;

constexpr std::int32_t kUnknownBusProtocol = -1;

}  // namespace

std::int32_t operandCode(std::int32_t op) {
    const module_map::OperatorCode* row = module_map::operatorOfType(op);
    return row != nullptr ? static_cast<std::int32_t>(row->code) : kNoOperandCode;
}

bool isRangeOperator(std::int32_t op) {
    const module_map::OperatorCode* row = module_map::operatorOfType(op);
    return row != nullptr && row->range;
}

std::int32_t dataEvaluatorValue(std::int32_t op, std::int32_t comparator) {
    const std::int32_t code = operandCode(op);
    return code > 0 ? (code | comparator) : kNoOperandCode;
}

std::int32_t dataEvaluatorValueForwarded(std::int32_t op, std::int32_t comparator) {
    return dataEvaluatorValue(op, comparator);
}

std::int32_t idEvaluatorValue(std::int32_t op, std::int32_t comparator) {
    const std::int32_t code = operandCode(op);
    // code is positive here and below 2^5, so the shift stays in range.
    return code > 0 ? ((code << kIdOperatorShift) | comparator) : kNoOperandCode;
}

IdentifierBounds identifierBounds(std::int32_t op, std::int32_t value1, std::int32_t value2) {
    if (!isRangeOperator(op)) {
        return {value1, value1};
    }
    return value2 < value1 ? IdentifierBounds{value2, value1} : IdentifierBounds{value1, value2};
}

namespace {

std::uint64_t asUnsigned64(DataWords value) {
    constexpr int kHighWordShift = 32;
    return (std::uint64_t{static_cast<std::uint32_t>(value.high)} << kHighWordShift) |
           static_cast<std::uint32_t>(value.low);
}

}  // namespace

DataBounds dataBounds(std::int32_t op, DataWords value1, DataWords value2) {
    if (!isRangeOperator(op)) {
        return {value1, value1};
    }
    if (asUnsigned64(value2) > asUnsigned64(value1)) {
        return {value1, value2};
    }
    return {value2, value1};
}

std::int32_t busProtocolCode(std::int32_t busProtocol) {
    for (const module_map::condition::BusProtocolCode& row : module_map::condition::kBusProtocolCodes) {
        if (row.busProtocol == busProtocol) {
            return static_cast<std::int32_t>(row.code);
        }
    }
    return kUnknownBusProtocol;
}

}  // namespace vantrel
