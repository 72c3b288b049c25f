#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/vantrel/trigger/trigger_fixture.h"
#include "vantrel/registers/register_names.h"

namespace trigger_test {
namespace {

namespace reg = vantrel::reg;
using Writes = std::vector<FieldWrite>;

struct EncoderCase {
    std::string name;
    std::function<void(vantrel::ModuleController&)> encode;
    Writes writes;  // none when the encoder refuses its arguments
    friend void PrintTo(const EncoderCase& c, std::ostream* out) { *out << c.name; }
};

class Encoders : public TriggerFixture, public testing::WithParamInterface<EncoderCase> {};

TEST_P(Encoders, WriteTheirRegistersInOrder) {
    openLink();
    const EncoderCase& c = GetParam();
    c.encode(controller);
    EXPECT_EQ(recordedFieldWrites(), c.writes);
    EXPECT_EQ(vantrel::errorCode, vantrel::kNoError);
}

std::vector<EncoderCase> identifierCases() {
    auto id = [](std::int32_t op, std::int32_t v1, std::int32_t v2, std::int32_t phrase, std::int32_t format) {
        return [=](vantrel::ModuleController& c) { c.encodeCanFrameId(op, v1, v2, phrase, format); };
    };
    auto bounds = [](std::int32_t phrase, std::int32_t lower, std::int32_t upper, std::int32_t evaluator) {
        return concat({one(reg::TRGEValueCanFrameIdMR, phrase, lower), one(reg::TRLEValueCanFrameIdMR, phrase, upper),
                       one(reg::TPEvalCanFrameIdMR, phrase, evaluator)});
    };
    return {
        {"StandardIdentifierFillsTheTopBits", id(1, 0x7FF, 0, 0, 1), bounds(0, 0x1FFC0000, 0x1FFC0000, 32)},
        {"ExtendedIdentifierUnshifted", id(1, 0x7FF, 0, 0, 2), bounds(0, 0x7FF, 0x7FF, 32)},
        {"FrameFormatZeroCountsAsExtended", id(2, 0x123, 0, 0, 0), bounds(0, 0x123, 0x123, 48)},
        {"RangeOrdersTheValues", id(7, 0x200, 0x100, 0, 2), bounds(0, 0x100, 0x200, 32)},
        {"RangeEqualValues", id(8, 0x55, 0x55, 1, 2), bounds(1, 0x55, 0x55, 49)},
        {"RangeComparesSigned", id(7, 4, -4, 0, 2), bounds(0, -4, 4, 32)},
        {"RangeOfStandardIdentifiersShiftsFirst", id(8, 0x20, 0x10, 0, 1), bounds(0, 0x10 << 18, 0x20 << 18, 48)},
        // Bits shifted out of the word are lost, not undefined.
        {"StandardShiftWrapsInsideTheWord", id(7, 0x4000, 1, 0, 1), bounds(0, 0, 1 << 18, 32)},
        {"NonRangeIgnoresTheSecondValue", id(1, 0x200, 0x100, 0, 2), bounds(0, 0x200, 0x200, 32)},
        {"OperatorThreeAtPhraseTwo", id(3, 5, 0, 2, 2), bounds(2, 5, 5, 82)},
        {"UnknownOperatorWritesMinusOne", id(9, 5, 0, 0, 2), bounds(0, 5, 5, -1)},
    };
}

std::vector<EncoderCase> dataCases() {
    auto data = [](std::int32_t op, std::int32_t h1, std::int32_t l1, std::int32_t h2, std::int32_t l2,
                   std::int32_t comparator, std::int32_t phrase) {
        return [=](vantrel::ModuleController& c) { c.encodeCanFrameData(op, h1, l1, h2, l2, comparator, phrase); };
    };
    auto bounds = [](std::int32_t comparator, std::int32_t phrase, std::int32_t upperHigh, std::int32_t upperLow,
                     std::int32_t lowerHigh, std::int32_t lowerLow, std::int32_t evaluator) {
        return concat({expectedWideWrite(reg::TRLEValueCanFrameDataMR, comparator, upperHigh, upperLow),
                       expectedWideWrite(reg::TRGEValueCanFrameDataMR, comparator, lowerHigh, lowerLow),
                       one(reg::TPEvalCanFrameDataMR, phrase, evaluator)});
    };
    return {
        {"DataOperatorThreeComparatorTwo", data(3, 0x11, 0x22, 0, 0, 2, 2), bounds(2, 2, 0x11, 0x22, 0x11, 0x22, 22)},
        // Unsigned 64-bit order, high word first: the low words alone would
        // order these the other way.
        {"RangeComparesHighWordFirst", data(8, 0, -1, 1, 0, 0, 0), bounds(0, 0, 1, 0, 0, -1, 12)},
        {"RangeSwapsWhenTheFirstIsLarger", data(7, 1, 0, 0, -1, 1, 3), bounds(1, 3, 1, 0, 0, -1, 9)},
        {"RangeHighWordTopBitIsLarge", data(7, 0x7FFFFFFF, 0, -1, 0, 0, 0), bounds(0, 0, -1, 0, 0x7FFFFFFF, 0, 8)},
        {"InPhraseUsesThePhraseAsComparator",
         [](vantrel::ModuleController& c) { c.encodeCanFrameDataInPhrase(1, 0, 7, 0, 9, 4); },
         bounds(4, 4, 0, 7, 0, 7, 12)},
        {"UnknownDataOperatorWritesMinusOne", data(0, 0, 1, 0, 2, 0, 0), bounds(0, 0, 0, 1, 0, 1, -1)},
    };
}

std::vector<EncoderCase> dlcAndTypeCases() {
    auto dlc = [](std::int32_t code, std::int32_t phrase) {
        return [=](vantrel::ModuleController& c) { c.encodeCanFrameDlc(code, phrase); };
    };
    auto dlcWrites = [](std::int32_t phrase, std::int32_t mask) {
        return concat(
            {one(reg::TRMaskCanFrameDlcMR, phrase, mask), one(reg::TPEvalCanFrameDlcMR, phrase, phrase | 32)});
    };
    // The frame type alone can refuse its code, and says so.
    auto type = [](std::int32_t code, std::int32_t phrase) {
        return [=](vantrel::ModuleController& c) { EXPECT_TRUE(c.encodeCanFrameType(code, phrase)); };
    };
    auto refusedType = [](std::int32_t code, std::int32_t phrase) {
        return [=](vantrel::ModuleController& c) { EXPECT_FALSE(c.encodeCanFrameType(code, phrase)); };
    };
    auto typeWrites = [](std::int32_t phrase, std::int32_t mask) {
        return concat(
            {one(reg::TRMaskCanFrameTypeMR, phrase, mask), one(reg::TPEvalCanFrameTypeMR, phrase, phrase | 32)});
    };
    return {
        {"DlcZero", dlc(0, 0), dlcWrites(0, 1)},
        {"DlcThree", dlc(3, 1), dlcWrites(1, 8)},
        {"DlcEight", dlc(8, 0), dlcWrites(0, 256)},
        {"DlcNineSelectsBitNine", dlc(9, 0), dlcWrites(0, 512)},
        {"DlcTwelveSelectsBitNine", dlc(12, 2), dlcWrites(2, 512)},
        {"NegativeDlcSelectsBitNine", dlc(-1, 0), dlcWrites(0, 512)},
        {"MostNegativeDlcSelectsBitNine", dlc(-32768, 0), dlcWrites(0, 512)},
        {"FrameTypeStandard", type(1, 0), typeWrites(0, 4)},
        {"FrameTypeExtended", type(2, 0), typeWrites(0, 8)},
        {"FrameTypeCodeThree", type(3, 0), typeWrites(0, 16)},
        {"FrameTypeCodeFourAtPhraseTwo", type(4, 2), typeWrites(2, 32)},
        {"FrameTypeCodeZeroRefused", refusedType(0, 0), {}},
        {"FrameTypeCodeFiveRefused", refusedType(5, 2), {}},
        {"FrameTypeNegativeCodeRefused", refusedType(-1, 0), {}},
    };
}

std::string caseName(const testing::TestParamInfo<EncoderCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Identifier, Encoders, testing::ValuesIn(identifierCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Data, Encoders, testing::ValuesIn(dataCases()), caseName);
INSTANTIATE_TEST_SUITE_P(DlcAndFrameType, Encoders, testing::ValuesIn(dlcAndTypeCases()), caseName);

class SinglePhrase : public TriggerFixture {};

// On the module: whatever state 0 held, every slot now names phrase 0;
// phrase 0 has operator 2, stays in state 0 and fires the trigger output
// (action 3); the trigger output has initial value 1, pulse behaviour 0,
// duration 10 and synchronisation 0.
TEST_F(SinglePhrase, NamesPhraseZeroInEverySlotAndFiresTheTriggerOutput) {
    attachModule();
    for (std::string_view slot : kStateSlotNames) {
        const FieldWrite field = expectedWrite(slot, 0, 0);
        peer.model().poke(field.address, field.bitCount, 7);
    }
    openLink();

    controller.setUpSinglePhrase();

    const auto holds = [this](std::string_view name) { return moduleHolds(expectedWrite(name, 0, 0)); };
    for (std::string_view slot : kStateSlotNames) {
        EXPECT_EQ(holds(slot), 0U) << slot;
    }
    EXPECT_EQ(holds(reg::TPCanOperator), 2U);
    EXPECT_EQ(holds(reg::TPCanActionState), 0U);
    EXPECT_EQ(holds(reg::TPCanActionTriggerOut), 3U);
    EXPECT_EQ(holds(reg::TriggerOutInitialValue), 1U);
    EXPECT_EQ(holds(reg::TriggerOutPulseBehavior), 0U);
    EXPECT_EQ(holds(reg::TriggerOutDuration), 10U);
    EXPECT_EQ(holds(reg::TriggerOutSynchronization), 0U);
    EXPECT_EQ(recordedFieldWrites().size(), 8U + 3U + 4U);
}

}  // namespace
}  // namespace trigger_test
