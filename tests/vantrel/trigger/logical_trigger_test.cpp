#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/vantrel/trigger/trigger_fixture.h"
#include "vantrel/registers/register_names.h"

namespace trigger_test {
namespace {

namespace reg = vantrel::reg;
using Writes = std::vector<FieldWrite>;

// State 0 lists the used phrases; phrases 0..2 all fire the trigger output.
Writes logicalPhraseWrites(const std::array<std::int32_t, 8>& slots) {
    Writes writes;
    for (std::size_t slot = 0; slot < kStateSlotNames.size(); ++slot) {
        writes.push_back(expectedWrite(kStateSlotNames[slot], 0, slots[slot]));
    }
    for (std::int32_t phrase = 0; phrase < 3; ++phrase) {
        writes.push_back(expectedWrite(reg::TPCanOperator, phrase, 2));
    }
    for (std::int32_t phrase = 0; phrase < 3; ++phrase) {
        writes.push_back(expectedWrite(reg::TPCanActionState, phrase, 0));
    }
    for (const ExpectedSetting& setting : kTriggerOutputSettings) {
        writes.push_back(expectedWrite(setting.name, 0, setting.value));
    }
    for (std::int32_t phrase = 0; phrase < 3; ++phrase) {
        writes.push_back(expectedWrite(reg::TPCanActionTriggerOut, phrase, 3));
    }
    return writes;
}

const Writes kStart = one(reg::TriggerFsmControl, 0, 1);

// Condition k compares data bytes 0x10k + 1 .. 0x10k + 8 (operator 1) under
// the mask 0xFF, 0, .., 0, 0x0k.
Writes dataCondition(std::int32_t k, std::int32_t phrase) {
    const std::int32_t base = 0x10 * k;
    const std::int32_t low = (base + 1) | (base + 2) << 8 | (base + 3) << 16 | (base + 4) << 24;
    const std::int32_t high = (base + 5) | (base + 6) << 8 | (base + 7) << 16 | (base + 8) << 24;
    return concat({expectedWideWrite(reg::TRMaskCanFrameDataMR, phrase, k << 24, 0xFF),
                   expectedWideWrite(reg::TRLEValueCanFrameDataMR, phrase, high, low),
                   expectedWideWrite(reg::TRGEValueCanFrameDataMR, phrase, high, low),
                   one(reg::TPEvalCanFrameDataMR, phrase, 8 | phrase)});
}

Writes eventCondition(std::int32_t phrase) {
    return concat({one(reg::TRMaskCanEventTypeMR, 0, 4), one(reg::TPEvalCanEventTypeMR, phrase, 8)});
}

// Condition k's identifier 0x100 + k, extended, operator 1, and its frame type.
Writes identifier(std::int32_t k, std::int32_t phrase) {
    return concat({one(reg::TRGEValueCanFrameIdMR, phrase, 0x100 + k),
                   one(reg::TRLEValueCanFrameIdMR, phrase, 0x100 + k),
                   one(reg::TPEvalCanFrameIdMR, phrase, 32 | phrase)});
}

Writes frameType(std::int32_t phrase, std::int32_t mask) {
    return concat({one(reg::TRMaskCanFrameTypeMR, phrase, mask), one(reg::TPEvalCanFrameTypeMR, phrase, 32 | phrase)});
}

struct LogicalCase {
    std::string name;
    std::array<std::int16_t, 3> kinds;
    std::array<bool, 3> idEnabled;
    std::array<std::int32_t, 8> slots;
    Writes conditions;
    friend void PrintTo(const LogicalCase& c, std::ostream* out) { *out << c.name; }
};

class LogicalTrigger : public TriggerFixture, public testing::WithParamInterface<LogicalCase> {
protected:
    LogicalTrigger() {
        for (std::size_t k = 0; k < 3; ++k) {
            settings.frameFormat[k] = 2;
            settings.idOperator[k] = 1;
            settings.idValue1[k] = 0x100 + static_cast<std::int32_t>(k);
            settings.dataOperator[k] = 1;
            settings.dlc[k] = 8;
            for (std::size_t byte = 0; byte < 8; ++byte) {
                settings.dataValue1[8 * k + byte] = static_cast<std::int16_t>(0x10 * k + byte + 1);
                settings.dataValue2[8 * k + byte] = 0;
                settings.dataMask[8 * k + byte] = byte == 0 ? 0xFF : 0;
            }
            settings.dataMask[8 * k + 7] = static_cast<std::int16_t>(k);
        }
    }
};

TEST_P(LogicalTrigger, PlacesUsedConditionsInConsecutivePhrases) {
    const LogicalCase& c = GetParam();
    for (std::size_t k = 0; k < 3; ++k) {
        settings.conditionType[k] = c.kinds[k];
        settings.idEnabled[k] = c.idEnabled[k];
    }
    EXPECT_TRUE(controller.programLogicalTrigger());
    EXPECT_EQ(writesAfter(recordedFieldWrites(), logicalPhraseWrites(c.slots)), concat({c.conditions, kStart}));
    EXPECT_FALSE(d2xx_double::deviceOpen());
}

constexpr std::array<bool, 3> kNoIds{false, false, false};
constexpr std::array<bool, 3> kAllIds{true, true, true};
constexpr std::array<std::int32_t, 8> kSlots3{0, 1, 2, 2, 2, 2, 2, 2};
constexpr std::array<std::int32_t, 8> kSlots2{0, 1, 1, 1, 1, 1, 1, 1};
constexpr std::array<std::int32_t, 8> kSlots1{0, 0, 0, 0, 0, 0, 0, 0};
constexpr std::array<std::int32_t, 8> kSlots0{0, 0, 0, -1, -1, -1, -1, -1};

std::string caseName(const testing::TestParamInfo<LogicalCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogicalTrigger,
    testing::Values(
        LogicalCase{"UnusedFirstThenDataThenEvent",
                    {18, 3, 1},
                    kNoIds,
                    kSlots2,
                    concat({dataCondition(1, 0), eventCondition(1)})},
        LogicalCase{"ThreeEventsShareComparatorZero",
                    {1, 1, 1},
                    kNoIds,
                    kSlots3,
                    concat({eventCondition(0), eventCondition(1), eventCondition(2)})},
        LogicalCase{"NoConditionUsed", {18, 18, 18}, kAllIds, kSlots0, {}},
        LogicalCase{"ThirdConditionTakesElements16To23",
                    {1, 1, 3},
                    kNoIds,
                    kSlots3,
                    concat({eventCondition(0), eventCondition(1), dataCondition(2, 2)})},
        LogicalCase{"OneUsedConditionLast", {18, 18, 3}, kNoIds, kSlots1, dataCondition(2, 0)},
        LogicalCase{"DataKindWithoutIdentifierWritesNoFrameType", {4, 18, 18}, kNoIds, kSlots1, dataCondition(0, 0)},
        LogicalCase{
            "DataKindWithIdentifierWritesFrameTypeFirst",
            {4, 5, 18},
            kAllIds,
            kSlots2,
            concat({identifier(0, 0), frameType(0, 8), dataCondition(0, 0), identifier(1, 1), frameType(1, 8),
                    dataCondition(1, 1), one(reg::TRMaskCanFrameDlcMR, 1, 256), one(reg::TPEvalCanFrameDlcMR, 1, 33)})},
        LogicalCase{"KindSixWritesItsFrameTypeTwice",
                    {6, 18, 18},
                    kAllIds,
                    kSlots1,
                    concat({identifier(0, 0), frameType(0, 32), frameType(0, 32)})},
        // Kinds 2 and 7..12: only the identifier and its frame type, no error
        // information; without the identifier nothing, yet each takes a phrase.
        LogicalCase{"ErrorKindsWriteOnlyTheIdentifier",
                    {9, 7, 12},
                    kAllIds,
                    kSlots3,
                    concat({identifier(0, 0), frameType(0, 8), identifier(2, 2), frameType(2, 8)})},
        LogicalCase{"KindsWithoutIdentifierWriteNothing", {2, 8, 10}, kNoIds, kSlots3, {}},
        LogicalCase{"KindThirteenInPhraseOne", {7, 13, 18}, kNoIds, kSlots2, frameType(1, 2)}),
    caseName);

TEST_F(LogicalTrigger, NoModuleWritesNothing) {
    d2xx_double::setDeviceCount(0);
    settings.conditionType = {1, 1, 1, 0, 0, 0};
    EXPECT_FALSE(controller.programLogicalTrigger());
    EXPECT_TRUE(d2xx_double::callsOf(d2xx_double::Function::write).empty());
}

TEST_F(LogicalTrigger, FailedConditionWriteKeepsWritingButDoesNotStart) {
    settings.conditionType = {1, 3, 1, 0, 0, 0};
    settings.idEnabled = {};
    openLink();
    controller.programLogicalTrigger();
    const std::size_t requests = d2xx_double::callsOf(d2xx_double::Function::write).size();
    zynDisconnect();
    d2xx_double::clearCalls();

    // The first write of the last event condition fails; its evaluator follows.
    d2xx_double::failWriteFromEnd(requests, 3);
    EXPECT_FALSE(controller.programLogicalTrigger());
    EXPECT_EQ(vantrel::errorCode, vantrel::kWriteFailed);
    EXPECT_TRUE(d2xx_double::deviceOpen());
    EXPECT_EQ(writesAfter(recordedFieldWrites(), logicalPhraseWrites(kSlots3)),
              concat({eventCondition(0), dataCondition(1, 1), eventCondition(2)}));
}

TEST_F(LogicalTrigger, FailedBusSetupEndsBeforeThePhrases) {
    settings.conditionType = {1, 18, 18, 0, 0, 0};
    // Request 0 is the read of "UsbConnectionGood", 1 the stop, 2 a phrase clearing.
    d2xx_double::failCall(d2xx_double::Function::write, FT_IO_ERROR, 2);
    EXPECT_FALSE(controller.programLogicalTrigger());
    EXPECT_TRUE(d2xx_double::deviceOpen());
    EXPECT_EQ(recordedFieldWrites().back(), expectedWrite(reg::CanErrorFrameEnable, 0, 3));
}

}  // namespace
}  // namespace trigger_test
