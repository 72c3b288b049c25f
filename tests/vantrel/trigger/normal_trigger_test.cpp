#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/vantrel/trigger/trigger_fixture.h"
#include "vantrel/native/native_frame.h"
#include "vantrel/registers/register_names.h"

namespace trigger_test {
namespace {

namespace reg = vantrel::reg;
using Writes = std::vector<FieldWrite>;

// Instance 0: the one phrase, comparator and state of the Normal program.
Writes one(std::string_view name, std::int32_t value) {
    return trigger_test::one(name, 0, value);
}

const Writes kStart = one(reg::TriggerFsmControl, 1);

class NormalTrigger : public TriggerFixture {
protected:
    void setCondition(std::int16_t kind, std::int16_t frameFormat, bool idEnabled) {
        settings.conditionType[0] = kind;
        settings.frameFormat[0] = frameFormat;
        settings.idEnabled[0] = idEnabled;
    }
    // What the program wrote after its one-phrase setup.
    static Writes conditionWrites() { return writesAfter(recordedFieldWrites(), singlePhraseWrites()); }
};

TEST_F(NormalTrigger, StandardIdentifierExample) {
    setCondition(2, 1, true);
    settings.idOperator[0] = 1;
    settings.idValue1[0] = 0x123;
    EXPECT_TRUE(controller.programNormalTrigger());
    EXPECT_EQ(conditionWrites(),
              concat({one(reg::TRGEValueCanFrameIdMR, 0x48C0000), one(reg::TRLEValueCanFrameIdMR, 0x48C0000),
                      one(reg::TPEvalCanFrameIdMR, 32), one(reg::TRMaskCanFrameTypeMR, 4),
                      one(reg::TPEvalCanFrameTypeMR, 32), kStart}));
    EXPECT_FALSE(d2xx_double::deviceOpen());
    EXPECT_EQ(vantrel::errorCode, vantrel::kNoError);
}

// Every kind with the identifier enabled, an extended frame, data bytes 1..8
// against 0xFF (range operator 7: the smaller goes to the lower bound), mask
// bytes 0xFF, 0, .., 0x80 and dlc 3.
struct KindCase {
    std::int16_t kind;
    Writes condition;
    friend void PrintTo(const KindCase& c, std::ostream* out) { *out << "kind " << c.kind; }
};

const Writes kIdentifier = concat({one(reg::TRGEValueCanFrameIdMR, 0x1234), one(reg::TRLEValueCanFrameIdMR, 0x1234),
                                   one(reg::TPEvalCanFrameIdMR, 32)});
const Writes kExtendedType = concat({one(reg::TRMaskCanFrameTypeMR, 8), one(reg::TPEvalCanFrameTypeMR, 32)});
const Writes kData =
    concat({expectedWideWrite(reg::TRMaskCanFrameDataMR, 0, static_cast<std::int32_t>(0x80000000u), 0xFF),
            expectedWideWrite(reg::TRLEValueCanFrameDataMR, 0, 0x08070605, 0x04030201),
            expectedWideWrite(reg::TRGEValueCanFrameDataMR, 0, 0, 0xFF), one(reg::TPEvalCanFrameDataMR, 8)});
const Writes kDlc3 = concat({one(reg::TRMaskCanFrameDlcMR, 8), one(reg::TPEvalCanFrameDlcMR, 32)});

Writes errorInfo(std::int32_t mask) {
    return concat({one(reg::TRMaskCanFrameErrorInfoMR, mask), one(reg::TPEvalCanFrameErrorInfoMR, 8)});
}

class NormalKinds : public NormalTrigger, public testing::WithParamInterface<KindCase> {
protected:
    void setUpKind(const KindCase& c) {
        setCondition(c.kind, 2, true);
        settings.idOperator[0] = 1;
        settings.idValue1[0] = 0x1234;
        settings.idValue2[0] = 0x99;
        const std::array<std::int16_t, 8> value1{1, 2, 3, 4, 5, 6, 7, 8};
        const std::array<std::int16_t, 8> value2{0xFF, 0, 0, 0, 0, 0, 0, 0};
        const std::array<std::int16_t, 8> mask{0xFF, 0, 0, 0, 0, 0, 0, 0x80};
        std::copy(value1.begin(), value1.end(), settings.dataValue1.begin());
        std::copy(value2.begin(), value2.end(), settings.dataValue2.begin());
        std::copy(mask.begin(), mask.end(), settings.dataMask.begin());
        settings.dataOperator[0] = 7;
        settings.dlc[0] = 3;
    }
};

TEST_P(NormalKinds, WriteTheirConditionInPhraseZero) {
    setUpKind(GetParam());
    EXPECT_TRUE(controller.programNormalTrigger());
    EXPECT_EQ(conditionWrites(), concat({GetParam().condition, kStart}));
}

// The evaluators of phrase 0, which the bus setup clears.
constexpr std::array<std::string_view, 7> kPhraseEvaluators{reg::TPEvalCanEventTypeMR,
                                                            reg::TPEvalCanFrameTypeMR,
                                                            reg::TPEvalCanFrameDataMR,
                                                            reg::TPEvalCanFrameIdMR,
                                                            reg::TPEvalCanFrameDlcMR,
                                                            reg::TPEvalCanFrameErrorInfoMR,
                                                            reg::TPEvalCanFramePassiveErrorStateMR};

TEST_P(NormalKinds, LeaveTheModuleHoldingTheConditionAndRunning) {
    attachModule();
    // Left-overs of an earlier program in every evaluator of phrase 0.
    for (std::string_view name : kPhraseEvaluators) {
        const FieldWrite field = expectedWrite(name, 0, 1);
        peer.model().poke(field.address, field.bitCount, 1);
    }
    setUpKind(GetParam());
    EXPECT_TRUE(controller.programNormalTrigger());

    for (const FieldWrite& write : GetParam().condition) {
        EXPECT_EQ(moduleHolds(write), asHeld(write)) << write;
    }
    for (std::string_view name : kPhraseEvaluators) {
        if (writesTo(GetParam().condition, name).empty()) {
            EXPECT_EQ(moduleHolds(expectedWrite(name, 0, 0)), 0U) << name;
        }
    }
    EXPECT_EQ(moduleHolds(expectedWrite(reg::TriggerFsmControl, 0, 1)), 1U);
    EXPECT_EQ(moduleHolds(expectedWrite(reg::TriggerOutDuration, 0, 10)), 10U);
}

INSTANTIATE_TEST_SUITE_P(
    AllKinds, NormalKinds,
    testing::Values(
        KindCase{1, concat({one(reg::TRMaskCanEventTypeMR, 4), one(reg::TPEvalCanEventTypeMR, 8)})},
        KindCase{2, concat({kIdentifier, kExtendedType})}, KindCase{3, kData},
        KindCase{4, concat({kIdentifier, kExtendedType, kData})},
        KindCase{5, concat({kIdentifier, kExtendedType, kData, kDlc3})},
        KindCase{6, concat({kIdentifier, one(reg::TRMaskCanFrameTypeMR, 32), one(reg::TPEvalCanFrameTypeMR, 32)})},
        KindCase{7, errorInfo(1 << 14)}, KindCase{8, errorInfo(1 << 3)},
        KindCase{9, concat({kIdentifier, errorInfo(1 << 5), kExtendedType})}, KindCase{10, errorInfo(1 << 0)},
        KindCase{11, concat({kIdentifier, errorInfo(1 << 2), kExtendedType})},
        KindCase{12, concat({kIdentifier, errorInfo(1 << 6), kExtendedType})},
        KindCase{13, concat({one(reg::TRMaskCanFrameTypeMR, 2), one(reg::TPEvalCanFrameTypeMR, 32)})},
        // Outside 1..13: phrase 0 stays empty, the machine is started all the same.
        KindCase{0, {}}, KindCase{14, {}}, KindCase{18, {}}, KindCase{-1, {}}));

TEST_F(NormalTrigger, FrameFormatSelectsTheFrameTypeBit) {
    struct Case {
        std::int16_t kind;
        std::int16_t frameFormat;
        std::int32_t mask;
    };
    for (const Case& c : {Case{6, 1, 16}, Case{6, 2, 32}, Case{4, 1, 4}, Case{4, 2, 8}, Case{2, 1, 4}}) {
        d2xx_double::clearCalls();
        setCondition(c.kind, c.frameFormat, false);
        ASSERT_TRUE(controller.programNormalTrigger());
        EXPECT_EQ(writesTo(conditionWrites(), reg::TRMaskCanFrameTypeMR), one(reg::TRMaskCanFrameTypeMR, c.mask))
            << "kind " << c.kind << ", frame format " << c.frameFormat;
        EXPECT_TRUE(writesTo(conditionWrites(), reg::TRGEValueCanFrameIdMR).empty());
    }
}

TEST_F(NormalTrigger, FrameFormatZeroWritesTheIdentifierUnshiftedAndNoFrameType) {
    setCondition(2, 0, true);
    settings.idOperator[0] = 1;
    settings.idValue1[0] = 0x123;
    EXPECT_TRUE(controller.programNormalTrigger());
    EXPECT_EQ(conditionWrites(), concat({one(reg::TRGEValueCanFrameIdMR, 0x123), one(reg::TRLEValueCanFrameIdMR, 0x123),
                                         one(reg::TPEvalCanFrameIdMR, 32), kStart}));
}

TEST_F(NormalTrigger, NoModuleWritesNothing) {
    d2xx_double::setDeviceCount(0);
    setCondition(1, 1, false);
    EXPECT_FALSE(controller.programNormalTrigger());
    EXPECT_TRUE(d2xx_double::callsOf(d2xx_double::Function::write).empty());
    EXPECT_EQ(vantrel::errorCode, vantrel::kNoError);
}

TEST_F(NormalTrigger, LinkThatCannotBeSetUpWritesNothing) {
    d2xx_double::failCall(d2xx_double::Function::setTimeouts, FT_IO_ERROR);
    setCondition(1, 1, false);
    EXPECT_FALSE(controller.programNormalTrigger());
    EXPECT_TRUE(d2xx_double::callsOf(d2xx_double::Function::write).empty());
}

// The frame of the trigger methods around the program, as the native method
// runs it.
bool normalTriggerCall(vantrel::ModuleController& controller) {
    return vantrel::frame::triggerMethod("nNormalTriggerCondition", [&](vantrel::ModuleController&) {
               return controller.programNormalTrigger();
           }) == JNI_TRUE;
}

TEST_F(NormalTrigger, FailedWriteInTheBusSetupEndsTheProgramAndTheNextCallRecovers) {
    setCondition(1, 1, false);
    // The fifth write request is one of the phrase clearings.
    d2xx_double::failCall(d2xx_double::Function::write, FT_IO_ERROR, 5);
    EXPECT_FALSE(controller.programNormalTrigger());
    EXPECT_EQ(vantrel::errorCode, vantrel::kWriteFailed);
    EXPECT_TRUE(d2xx_double::deviceOpen());
    const Writes writes = recordedFieldWrites();
    ASSERT_FALSE(writes.empty());
    // The bus setup ran to its end, then nothing more.
    EXPECT_EQ(writes.back(), expectedWrite(reg::CanErrorFrameEnable, 0, 3));

    d2xx_double::clearCalls();
    EXPECT_TRUE(normalTriggerCall(controller));
    EXPECT_EQ(vantrel::errorCode, vantrel::kNoError);
    EXPECT_FALSE(d2xx_double::deviceOpen());
    // The next call opened the link again.
    EXPECT_EQ(d2xx_double::callsOf(d2xx_double::Function::open).size(), 1U);
    EXPECT_EQ(conditionWrites(),
              concat({one(reg::TRMaskCanEventTypeMR, 4), one(reg::TPEvalCanEventTypeMR, 8), kStart}));
}

TEST_F(NormalTrigger, FailedConditionWriteKeepsWritingButDoesNotStart) {
    setCondition(7, 1, false);
    openLink();  // counts the requests of one program run
    controller.programNormalTrigger();
    const std::size_t requests = d2xx_double::callsOf(d2xx_double::Function::write).size();
    zynDisconnect();
    d2xx_double::clearCalls();

    // The error-information mask is the second-to-last write before the start.
    d2xx_double::failWriteFromEnd(requests, 3);
    EXPECT_FALSE(controller.programNormalTrigger());
    EXPECT_EQ(vantrel::errorCode, vantrel::kWriteFailed);
    EXPECT_TRUE(d2xx_double::deviceOpen());
    EXPECT_EQ(conditionWrites(), concat({errorInfo(1 << 14)}));
}

TEST_F(NormalTrigger, FailedStartStillReportsSuccess) {
    setCondition(10, 1, false);
    openLink();
    controller.programNormalTrigger();
    const std::size_t requests = d2xx_double::callsOf(d2xx_double::Function::write).size();
    zynDisconnect();
    d2xx_double::clearCalls();

    d2xx_double::failWriteFromEnd(requests, 1);
    EXPECT_TRUE(controller.programNormalTrigger());
    EXPECT_EQ(vantrel::errorCode, vantrel::kWriteFailed);
    EXPECT_FALSE(d2xx_double::deviceOpen());
}

}  // namespace
}  // namespace trigger_test
