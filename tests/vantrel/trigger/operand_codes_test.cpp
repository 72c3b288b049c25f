#include "vantrel/trigger/operand_codes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

namespace vantrel {
namespace {

struct OperatorCase {
    std::int32_t op;
    std::int32_t code;
    std::int32_t dataEvaluatorAt2;  // comparator 2
    std::int32_t idEvaluatorAt2;
    bool range;
};

// Names each case by its operator, so the test's name is the same in every build
// (the default printer shows the struct's bytes, padding included).
void PrintTo(const OperatorCase& c, std::ostream* os) {
    *os << "operator " << c.op;
}

class OperatorTable : public testing::TestWithParam<OperatorCase> {};

TEST_P(OperatorTable, CodesEvaluatorsAndRangeForm) {
    const OperatorCase& c = GetParam();
    EXPECT_EQ(operandCode(c.op), c.code);
    EXPECT_EQ(dataEvaluatorValue(c.op, 2), c.dataEvaluatorAt2);
    EXPECT_EQ(idEvaluatorValue(c.op, 2), c.idEvaluatorAt2);
    EXPECT_EQ(isRangeOperator(c.op), c.range);
}

INSTANTIATE_TEST_SUITE_P(AllOperators, OperatorTable,
                         testing::Values(OperatorCase{1, 8, 10, 34, false}, OperatorCase{2, 12, 14, 50, false},
                                         OperatorCase{3, 20, 22, 82, false}, OperatorCase{4, 24, 26, 98, false},
                                         OperatorCase{5, 28, 30, 114, false}, OperatorCase{6, 16, 18, 66, false},
                                         OperatorCase{7, 8, 10, 34, true}, OperatorCase{8, 12, 14, 50, true},
                                         OperatorCase{0, -1, -1, -1, false}, OperatorCase{9, -1, -1, -1, false},
                                         OperatorCase{-3, -1, -1, -1, false}));

TEST(BusProtocolCode, OneToThreeSelectTheBusOthersGiveMinusOne) {
    EXPECT_EQ(busProtocolCode(1), 4);
    EXPECT_EQ(busProtocolCode(2), 8);
    EXPECT_EQ(busProtocolCode(3), 12);
    EXPECT_EQ(busProtocolCode(0), -1);
    EXPECT_EQ(busProtocolCode(4), -1);
    EXPECT_EQ(busProtocolCode(-1), -1);
}

TEST(IdentifierBounds, RangeOperatorsOrderSignedOthersTakeTheFirstValue) {
    EXPECT_EQ(identifierBounds(7, 0x200, 0x100).lower, 0x100);
    EXPECT_EQ(identifierBounds(7, 0x200, 0x100).upper, 0x200);
    EXPECT_EQ(identifierBounds(8, 0x100, 0x200).lower, 0x100);
    EXPECT_EQ(identifierBounds(8, 0x100, 0x200).upper, 0x200);
    // Signed: a negative value is the smaller one.
    EXPECT_EQ(identifierBounds(7, 5, -1).lower, -1);
    EXPECT_EQ(identifierBounds(7, 5, -1).upper, 5);
    EXPECT_EQ(identifierBounds(1, 0x200, 0x100).lower, 0x200);
    EXPECT_EQ(identifierBounds(1, 0x200, 0x100).upper, 0x200);
    EXPECT_EQ(identifierBounds(9, 3, 4).upper, 3);
}

TEST(DataBounds, RangeOperatorsCompareUnsignedHighWordFirst) {
    const DataWords lowOnly{0, -1};  // 0x00000000'FFFFFFFF
    const DataWords highOne{1, 0};   // 0x00000001'00000000
    const DataBounds ordered = dataBounds(8, lowOnly, highOne);
    EXPECT_EQ(ordered.upper.high, 1);
    EXPECT_EQ(ordered.upper.low, 0);
    EXPECT_EQ(ordered.lower.high, 0);
    EXPECT_EQ(ordered.lower.low, -1);

    const DataBounds swapped = dataBounds(7, highOne, lowOnly);
    EXPECT_EQ(swapped.upper.high, 1);
    EXPECT_EQ(swapped.lower.low, -1);

    // Unsigned: a high word with its top bit set is the larger.
    const DataBounds topBit = dataBounds(7, DataWords{-1, 0}, DataWords{0x7FFFFFFF, -1});
    EXPECT_EQ(topBit.upper.high, -1);
    EXPECT_EQ(topBit.lower.high, 0x7FFFFFFF);

    const DataBounds single = dataBounds(3, highOne, lowOnly);
    EXPECT_EQ(single.lower.high, 1);
    EXPECT_EQ(single.upper.high, 1);
    EXPECT_EQ(single.upper.low, 0);
}

}  // namespace
}  // namespace vantrel
