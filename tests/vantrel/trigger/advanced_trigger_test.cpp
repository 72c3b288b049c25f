// The Advanced CAN trigger program: the conditions of the six phrases, the
// comparators they use, and what the program leaves behind.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string_view>
#include <string>
#include <vector>

#include "tests/vantrel/trigger/program_registers.h"
#include "tests/vantrel/trigger/advanced_fixture.h"
#include "vantrel/registers/register_names.h"

namespace advanced_test {
namespace {

namespace reg = vantrel::reg;
using Values = std::vector<std::uint64_t>;

constexpr std::int32_t kStandard = 1;
constexpr std::int32_t kExtended = 2;

class AdvancedProgram : public AdvancedFixture {
protected:
    void setDataBytes(std::int32_t phrase, std::array<std::int16_t, 8> value1, std::array<std::int16_t, 8> mask) {
        const auto first = static_cast<std::size_t>(phrase) * 8;
        for (std::size_t k = 0; k < 8; ++k) {
            can.dataValue1[first + k] = value1[k];
            can.dataValue2[first + k] = 0;
            can.dataMask[first + k] = mask[k];
        }
    }

    // Runs the whole program and returns its result.
    std::int32_t program() {
        module().clearRequests();
        d2xx_double::clearCalls();
        return controller.programAdvancedTrigger();
    }
};

TEST_F(AdvancedProgram, DataConditionsTakeComparatorsInPhraseOrder) {
    can.conditionType[1] = 3;
    can.dataOperator[1] = 1;
    setDataBytes(1, {1, 2, 3, 4, 5, 6, 7, 8}, {0xFF, 0, 0, 0, 0, 0, 0, 0x80});
    can.conditionType[4] = 5;
    can.dataOperator[4] = 3;
    can.dlc[4] = 3;
    setDataBytes(4, {0x11, 0, 0, 0, 0, 0, 0, 0x22}, {0xFF, 0xFF, 0, 0, 0, 0, 0, 0});

    ASSERT_EQ(program(), 1);

    EXPECT_EQ(held(reg::TRMaskCanFrameDataMR, 0), 0x80000000'000000FFU);
    EXPECT_EQ(held(reg::TRMaskCanFrameDataMR, 1), 0x00000000'0000FFFFU);
    EXPECT_EQ(held(reg::TRLEValueCanFrameDataMR, 0), 0x08070605'04030201U);
    EXPECT_EQ(held(reg::TRGEValueCanFrameDataMR, 0), 0x08070605'04030201U);
    EXPECT_EQ(held(reg::TRLEValueCanFrameDataMR, 1), 0x22000000'00000011U);
    EXPECT_EQ(written(reg::TPEvalCanFrameDataMR, 1), (Values{0, 8}));   // cleared, then op 1 | 0
    EXPECT_EQ(written(reg::TPEvalCanFrameDataMR, 4), (Values{0, 21}));  // cleared, then op 3 | 1
    // The length code stays with the phrase.
    EXPECT_EQ(written(reg::TRMaskCanFrameDlcMR, 4), Values{8});
    EXPECT_EQ(written(reg::TPEvalCanFrameDlcMR, 4), (Values{0, 36}));
    for (std::int32_t comparator = 2; comparator < 6; ++comparator) {
        EXPECT_EQ(written(reg::TRMaskCanFrameDataMR, comparator), Values{});
        EXPECT_EQ(written(reg::TRLEValueCanFrameDataMR, comparator), Values{});
    }
}

TEST_F(AdvancedProgram, FourDataConditionsFillComparatorsZeroToThree) {
    can.conditionType = {4, 18, 3, 5, 18, 3};
    can.dataOperator = {2, 0, 2, 2, 0, 2};
    for (std::int32_t phrase : {0, 2, 3, 5}) {
        setDataBytes(phrase, {static_cast<std::int16_t>(phrase), 0, 0, 0, 0, 0, 0, 0}, {0xFF, 0, 0, 0, 0, 0, 0, 0});
    }
    ASSERT_EQ(program(), 1);
    const std::array<std::pair<std::int32_t, std::int32_t>, 4> phraseToComparator{{{0, 0}, {2, 1}, {3, 2}, {5, 3}}};
    for (const auto& [phrase, comparator] : phraseToComparator) {
        EXPECT_EQ(held(reg::TRGEValueCanFrameDataMR, comparator), static_cast<std::uint64_t>(phrase));
        EXPECT_EQ(written(reg::TPEvalCanFrameDataMR, phrase).back(), static_cast<std::uint64_t>(12 | comparator));
    }
}

TEST_F(AdvancedProgram, TimerValueKeepsBitsZeroTo47InA32And16BitSplit) {
    can.conditionType[3] = 14;
    advanced.timerCounterOperator[3] = 3;
    advanced.timer0Value[3] = 0x7FFF'ABCD'1234'5678;
    can.conditionType[5] = 15;
    advanced.timerCounterOperator[5] = 1;
    advanced.timer1Value[5] = -2;

    ASSERT_EQ(program(), 1);

    for (std::string_view bound : {reg::TRGEValueCanTimer0, reg::TRLEValueCanTimer0}) {
        const std::uint32_t address = addressOf(bound, 1);
        EXPECT_EQ(writtenAt(address), Values{0x12345678}) << bound;
        EXPECT_EQ(writtenAt(address + 32), Values{0xABCD}) << bound;
        EXPECT_EQ(held(bound, 1), 0xABCD'1234'5678U) << bound;
        EXPECT_EQ(module().peek(address + 48, 16), 0U) << "nothing above bit 47";
    }
    EXPECT_EQ(written(reg::TPEvalCanTimer0, 3), (Values{0, 21}));
    EXPECT_EQ(held(reg::TRGEValueCanTimer1, 3), 0xFFFF'FFFF'FFFEU);
    EXPECT_EQ(held(reg::TRLEValueCanTimer1, 3), 0xFFFF'FFFF'FFFEU);
    EXPECT_EQ(written(reg::TPEvalCanTimer1, 5), (Values{0, 11}));
}

TEST_F(AdvancedProgram, CounterBoundsHoldTheValueAndTheEvaluatorItsComparator) {
    can.conditionType[2] = 16;
    advanced.timerCounterOperator[2] = 6;
    advanced.counter0Value[2] = -7;
    can.conditionType[5] = 17;
    advanced.timerCounterOperator[5] = 8;
    advanced.counter1Value[5] = 5;

    ASSERT_EQ(program(), 1);

    EXPECT_EQ(written(reg::TRGEValueCanCounter0, 0), Values{0xFFFFFFF9});
    EXPECT_EQ(written(reg::TRLEValueCanCounter0, 0), Values{0xFFFFFFF9});
    EXPECT_EQ(written(reg::TPEvalCanCounter0, 2), (Values{0, 16}));
    EXPECT_EQ(written(reg::TRGEValueCanCounter1, 3), Values{5});
    EXPECT_EQ(written(reg::TRLEValueCanCounter1, 3), Values{5});
    EXPECT_EQ(written(reg::TPEvalCanCounter1, 5), (Values{0, 15}));
}

TEST_F(AdvancedProgram, EventAndFrameTypeBitKindsWriteTheirFixedValues) {
    can.conditionType = {18, 18, 1, 18, 1, 13};
    can.idEnabled.fill(true);  // neither kind names an identifier
    ASSERT_EQ(program(), 1);
    EXPECT_EQ(written(reg::TRMaskCanEventTypeMR, 0), (Values{4, 4}));
    EXPECT_EQ(written(reg::TPEvalCanEventTypeMR, 2), (Values{0, 8}));
    EXPECT_EQ(written(reg::TPEvalCanEventTypeMR, 4), (Values{0, 8}));
    EXPECT_EQ(written(reg::TRMaskCanFrameTypeMR, 5), Values{2});
    EXPECT_EQ(written(reg::TPEvalCanFrameTypeMR, 5), (Values{0, 37}));
    for (std::int32_t phrase = 0; phrase < 6; ++phrase) {
        EXPECT_EQ(written(reg::TRGEValueCanFrameIdMR, phrase), Values{});
    }
}

struct RemoteFrameCase {
    std::int32_t frameFormat;
    std::uint64_t mask;
    std::uint64_t lowerBound;
};

void PrintTo(const RemoteFrameCase& c, std::ostream* os) {
    *os << "frame format " << c.frameFormat;
}

class RemoteFrameWithIdentifier : public AdvancedProgram, public testing::WithParamInterface<RemoteFrameCase> {};

TEST_P(RemoteFrameWithIdentifier, WritesTheFrameTypeTwiceAfterTheIdentifier) {
    const RemoteFrameCase& c = GetParam();
    can.conditionType[2] = 6;
    can.idEnabled[2] = true;
    can.frameFormat[2] = static_cast<std::int16_t>(c.frameFormat);
    can.idOperator[2] = 1;
    can.idValue1[2] = 0x123;
    ASSERT_EQ(program(), 1);
    EXPECT_EQ(written(reg::TRGEValueCanFrameIdMR, 2), Values{c.lowerBound});
    EXPECT_EQ(written(reg::TRMaskCanFrameTypeMR, 2), (Values{c.mask, c.mask}));
    EXPECT_EQ(written(reg::TPEvalCanFrameTypeMR, 2), (Values{0, 34, 34}));
}

INSTANTIATE_TEST_SUITE_P(Formats, RemoteFrameWithIdentifier,
                         testing::Values(RemoteFrameCase{kStandard, 16, 0x123U << 18},
                                         RemoteFrameCase{kExtended, 32, 0x123}));

// The program after the bus setup, write by write: the states, operators,
// trigger output and actions, then the condition of each phrase in phrase
// order, each register with its instance.
TEST_F(AdvancedProgram, WritesStatesThenActionsThenEachPhraseInOrder) {
    can.conditionType = {5, 18, 14, 1, 13, 6};
    can.idEnabled = {true, true, true, true, true, true};
    can.frameFormat = {2, 2, 2, 2, 2, 1};
    ASSERT_EQ(program(), 1);

    std::vector<std::string> expected;
    auto add = [&expected](std::string_view name, std::int32_t instance) {
        expected.push_back(std::string(name) + "@" + std::to_string(instance));
    };
    auto addWide = [&](std::string_view name, std::int32_t instance) {
        add(name, instance);
        add(std::string(name) + "+32", instance);
    };
    for (std::int32_t state = 0; state < 3; ++state) {
        for (std::string_view slot : trigger_test::kStateSlotNames) {
            add(slot, state);
        }
    }
    for (std::int32_t phrase = 0; phrase < 6; ++phrase) {
        add(reg::TPCanOperator, phrase);
    }
    for (const trigger_test::ExpectedSetting& setting : trigger_test::kTriggerOutputSettings) {
        add(setting.name, 0);
    }
    for (std::int32_t phrase = 0; phrase < 6; ++phrase) {
        for (std::string_view action : {reg::TPCanActionState, reg::TPCanActionTriggerOut, reg::TPCanActionTimer0,
                                        reg::TPCanActionTimer1, reg::TPCanActionCounter0, reg::TPCanActionCounter1}) {
            add(action, phrase);
        }
    }
    auto identifier = [&](std::int32_t phrase) {
        add(reg::TRGEValueCanFrameIdMR, phrase);
        add(reg::TRLEValueCanFrameIdMR, phrase);
        add(reg::TPEvalCanFrameIdMR, phrase);
    };
    auto frameType = [&](std::int32_t phrase) {
        add(reg::TRMaskCanFrameTypeMR, phrase);
        add(reg::TPEvalCanFrameTypeMR, phrase);
    };
    // Phrase 0, kind 5: identifier, frame type, data in comparator 0, length code.
    identifier(0);
    frameType(0);
    addWide(reg::TRMaskCanFrameDataMR, 0);
    addWide(reg::TRLEValueCanFrameDataMR, 0);
    addWide(reg::TRGEValueCanFrameDataMR, 0);
    add(reg::TPEvalCanFrameDataMR, 0);
    add(reg::TRMaskCanFrameDlcMR, 0);
    add(reg::TPEvalCanFrameDlcMR, 0);
    // Phrase 1 is unused. Phrase 2, kind 14: timer 0 in comparator 0.
    addWide(reg::TRGEValueCanTimer0, 0);
    addWide(reg::TRLEValueCanTimer0, 0);
    add(reg::TPEvalCanTimer0, 2);
    // Phrase 3, kind 1: the event comparator is always comparator 0.
    add(reg::TRMaskCanEventTypeMR, 0);
    add(reg::TPEvalCanEventTypeMR, 3);
    // Phrase 4, kind 13; phrase 5, kind 6: its frame type twice.
    frameType(4);
    identifier(5);
    frameType(5);
    frameType(5);

    std::vector<std::string> afterBusSetup;
    bool busSetupDone = false;
    for (const zynsim::Request& request : module().requests()) {
        if (request.command != zynsim::wire::Command::write) {
            continue;
        }
        const std::string name = nameAt(request.address);
        if (busSetupDone) {
            afterBusSetup.push_back(name + "@" + std::to_string(module_map::instanceOf(request.address)));
        }
        busSetupDone = busSetupDone || name == reg::CanErrorFrameEnable.name;
    }
    EXPECT_EQ(afterBusSetup, expected);
}

TEST_F(AdvancedProgram, LeavesTheMachineStoppedAndClosesTheLink) {
    can.conditionType = {2, 3, 14, 16, 1, 13};
    advanced.phraseActions = {0, 14, 14, 12, 1, 5, 13, 14, 14, 11, 14, 14, 0, 14, 14, 14, 14, 14};
    ASSERT_EQ(program(), 1);
    EXPECT_EQ(written(reg::TriggerFsmControl, 0), Values{0});
    EXPECT_FALSE(d2xx_double::deviceOpen());
    EXPECT_EQ(vantrel::errorCode, vantrel::kNoError);
}

TEST_F(AdvancedProgram, FailedConditionWriteReturnsZeroAndLeavesTheLinkOpen) {
    can.conditionType = {18, 18, 18, 18, 18, 13};
    ASSERT_EQ(program(), 1);
    // Fail the last write of the same program: the frame-type evaluator of phrase 5.
    const auto writes = d2xx_double::callsOf(d2xx_double::Function::write).size();
    module().reset();
    d2xx_double::clearCalls();
    d2xx_double::failWriteFromEnd(writes, 1);
    EXPECT_EQ(controller.programAdvancedTrigger(), 0);
    EXPECT_EQ(vantrel::errorCode, vantrel::kWriteFailed);
    EXPECT_TRUE(d2xx_double::deviceOpen());
    EXPECT_EQ(written(reg::TRMaskCanFrameTypeMR, 5), Values{2});
}

TEST_F(AdvancedProgram, NoLinkMeansNothingWritten) {
    d2xx_double::setDeviceCount(0);
    EXPECT_EQ(program(), 0);
    EXPECT_TRUE(module().requests().empty());
}

struct RefusalCase {
    std::string name;
    std::array<std::int16_t, 6> kinds;
    bool accepted;
    friend void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }
};

class ComparatorLimits : public AdvancedProgram, public testing::WithParamInterface<RefusalCase> {};

TEST_P(ComparatorLimits, ProgramsBeyondTheComparatorsNeverReachTheModule) {
    const RefusalCase& c = GetParam();
    can.conditionType = c.kinds;
    if (c.accepted) {
        EXPECT_EQ(program(), 1);
        return;
    }
    EXPECT_EQ(program(), 0);
    EXPECT_TRUE(d2xx_double::calls().empty());
    EXPECT_TRUE(module().requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Programs, ComparatorLimits,
                         testing::Values(RefusalCase{"Timer0InPhrase0", {14, 18, 18, 18, 18, 18}, false},
                                         RefusalCase{"Counter1InPhrase1", {18, 17, 18, 18, 18, 18}, false},
                                         RefusalCase{"Timer1InPhrase1", {1, 15, 3, 18, 18, 18}, false},
                                         RefusalCase{"FiveDataConditions", {3, 4, 5, 3, 4, 18}, false},
                                         RefusalCase{"SixDataConditions", {3, 3, 3, 3, 3, 3}, false},
                                         RefusalCase{"TimersCountersInPhrasesTwoToFive", {1, 2, 14, 15, 16, 17}, true},
                                         RefusalCase{"FourDataAndACounter", {3, 4, 17, 5, 3, 18}, true}),
                         [](const testing::TestParamInfo<RefusalCase>& param) { return param.param.name; });

}  // namespace
}  // namespace advanced_test
