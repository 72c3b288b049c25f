// The LIN trigger against the simulated module: bus setup with the timing
// values, the frame condition of each trigger type, the fixed program and the
// start of the LIN trigger state machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/module/simulated_module_fixture.h"
#include "vantrel/registers/register_names.h"

namespace lin_test {
namespace {

namespace reg = vantrel::reg;
using Values = std::vector<std::uint64_t>;
using Names = std::vector<std::string>;

constexpr std::uint32_t kChecksumField = 0x801018;
constexpr std::uint32_t kLinStartField = 0x800244;
// linTiming 1 to 6: module bit address and width.
constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 6> kTimingFields{
    {{0x801020, 16}, {0x801000, 24}, {0x801030, 16}, {0x801040, 16}, {0x801050, 16}, {0x801060, 16}}};

struct LinCall {
    std::int16_t type = 1;
    std::int16_t checksum = 1;
    std::int32_t id1 = 0x12;
    std::int32_t id2 = 0x20;
    std::int16_t idOperator = 1;
    std::int16_t dataOperator = 1;
    std::int32_t errorInfoMask = 0x30;
};

class LinTrigger : public trigger_module_test::SimulatedModuleFixture {
protected:
    LinTrigger() {
        setBytes(can.dataValue1, {1, 2, 3, 4, 5, 6, 7, 8});
        setBytes(can.dataValue2, {9, 0, 0, 0, 0, 0, 0, 0});
        setBytes(can.dataMask, {0xFF, 0xFF, 0, 0, 0, 0, 0, 0x80});
    }

    static void setBytes(std::array<std::int16_t, 48>& entries, std::array<std::int16_t, 8> bytes) {
        std::ranges::copy(bytes, entries.begin());
    }

    std::int32_t program(const LinCall& c) {
        module().clearRequests();
        d2xx_double::clearCalls();
        return controller.programLinTrigger(c.type, c.checksum, c.id1, c.id2, c.idOperator, c.dataOperator,
                                            c.errorInfoMask);
    }

    // The registers written between the checksum control of the program and
    // the first register of the fixed program: the frame condition alone.
    Names conditionWrites() {
        const Names all = writtenNames();
        const auto checksum = std::find(all.begin(), all.end(), std::string(reg::LinProtocolChecksumCtrl));
        // The setup writes the checksum field first; the program's own write is the second.
        const auto second = std::find(std::next(checksum), all.end(), std::string(reg::LinProtocolChecksumCtrl));
        const auto program = std::find(second, all.end(), std::string(reg::TPEvalLinEventJustPosted));
        return {std::next(second), program};
    }
};

struct TypeCase {
    std::int16_t type;
    Names condition;
    // What the identifier, data and error-information evaluators received.
    Values idEvaluator;
    Values dataEvaluator;
    Values errorInfoEvaluator;
    friend void PrintTo(const TypeCase& c, std::ostream* out) { *out << "type " << c.type; }
};

class LinTriggerTypes : public LinTrigger, public testing::WithParamInterface<TypeCase> {};

TEST_P(LinTriggerTypes, WriteTheirFrameConditionThenTheProgramAndTheStart) {
    const TypeCase& c = GetParam();
    LinCall call;
    call.type = c.type;
    ASSERT_EQ(program(call), 1);
    EXPECT_EQ(conditionWrites(), c.condition);
    EXPECT_EQ(written(reg::TPEvalLinFrameIdMR, 0), c.idEvaluator);
    EXPECT_EQ(written(reg::TPEvalLinFrameDataMR, 0), c.dataEvaluator);
    EXPECT_EQ(written(reg::TPEvalLinFrameErrorInfoMR, 0), c.errorInfoEvaluator);

    // The same program and start sequence for every type.
    Names expectedTail{std::string(reg::TPEvalLinEventJustPosted), std::string(reg::TPEvalLinEventTypeMR),
                       std::string(reg::TPEvalLinEventDurationMR), std::string(reg::TPLinOperator),
                       std::string(reg::TPLinActionState),         std::string(reg::TPLinActionTriggerOut),
                       std::string(reg::TPLinActionStopFsm)};
    for (std::string_view slot : {reg::TSLinPhrase0, reg::TSLinPhrase1, reg::TSLinPhrase2, reg::TSLinPhrase3,
                                  reg::TSLinPhrase4, reg::TSLinPhrase5, reg::TSLinPhrase6, reg::TSLinPhrase7}) {
        expectedTail.emplace_back(slot);
    }
    // The last field of the program, then the start sequence.
    expectedTail.insert(expectedTail.end(), {std::to_string(0x801080), std::to_string(kLinStartField),
                                             std::string(reg::TriggerOutInitialValue), std::to_string(0x800290),
                                             std::to_string(kLinStartField)});
    const Names all = writtenNames();
    ASSERT_GE(all.size(), expectedTail.size());
    EXPECT_EQ(Names(all.end() - static_cast<std::ptrdiff_t>(expectedTail.size()), all.end()), expectedTail);
    // Its values: event evaluators off, operator 2, stay in state 0, fire and
    // stop, every slot phrase 0; then the start sequence 0, 1, 0, 1.
    const Values expectedTailValues{0, 0, 0, 2, 0, 3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1};
    Values tailValues;
    for (const zynsim::Request& request : module().requests()) {
        if (request.command == zynsim::wire::Command::write) {
            tailValues.push_back(request.value);
        }
    }
    ASSERT_GE(tailValues.size(), expectedTailValues.size());
    EXPECT_EQ(Values(tailValues.end() - static_cast<std::ptrdiff_t>(expectedTailValues.size()), tailValues.end()),
              expectedTailValues);
    EXPECT_EQ(written(reg::TPLinOperator, 0), Values{2});
    EXPECT_EQ(written(reg::TPLinActionTriggerOut, 0), Values{3});
    EXPECT_EQ(written(reg::TPLinActionStopFsm, 0), Values{1});
    EXPECT_EQ(writtenAt(kLinStartField), (Values{0, 1}));
    EXPECT_FALSE(d2xx_double::deviceOpen());
}

const std::string kIdGe{reg::TRGEValueLinFrameIdMR};
const std::string kIdLe{reg::TRLEValueLinFrameIdMR};
const std::string kIdEval{reg::TPEvalLinFrameIdMR};
const std::string kMask{reg::TRMaskLinFrameDataMR};
const std::string kDataLe{reg::TRLEValueLinFrameDataMR};
const std::string kDataGe{reg::TRGEValueLinFrameDataMR};
const std::string kDataEval{reg::TPEvalLinFrameDataMR};
const std::string kErrorMask{reg::TRMaskLinFrameErrorInfoMR};
const std::string kErrorEval{reg::TPEvalLinFrameErrorInfoMR};
const Names kIdentifier{kIdGe, kIdLe, kIdEval};
const Names kData{kMask, kMask + "+32", kDataLe, kDataLe + "+32", kDataGe, kDataGe + "+32", kDataEval};

Names join(std::initializer_list<Names> parts) {
    Names all;
    for (const Names& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Types, LinTriggerTypes,
                         // Identifier operator 1 (evaluator 8 << 2), data operator 1 (evaluator 8).
                         testing::Values(TypeCase{0, {}, {}, {}, {}},
                                         TypeCase{1, join({kIdentifier, {kDataEval, kErrorEval}}), {32}, {0}, {0}},
                                         TypeCase{2, join({kData, {kIdEval, kErrorEval}}), {0}, {8}, {0}},
                                         TypeCase{3, join({kIdentifier, kData, {kErrorEval}}), {32}, {8}, {0}},
                                         TypeCase{4, {kErrorMask, kErrorEval, kIdEval, kDataEval}, {0}, {0}, {8}},
                                         TypeCase{5, {kErrorMask, kErrorEval, kIdEval, kDataEval}, {0}, {0}, {8}},
                                         TypeCase{6, {}, {}, {}, {}}, TypeCase{-1, {}, {}, {}, {}}));

TEST_F(LinTrigger, TypesFourAndFiveWriteTheSame) {
    LinCall call;
    call.type = 4;
    ASSERT_EQ(program(call), 1);
    const std::deque<zynsim::Request> type4 = module().requests();
    call.type = 5;
    ASSERT_EQ(program(call), 1);
    EXPECT_EQ(module().requests(), type4);
    EXPECT_EQ(written(reg::TRMaskLinFrameErrorInfoMR, 0), Values{0x30});
    EXPECT_EQ(written(reg::TPEvalLinFrameErrorInfoMR, 0), Values{8});
}

struct IdentifierCase {
    std::int16_t op;
    std::int32_t id1;
    std::int32_t id2;
    std::uint64_t ge;  // as the 6-bit field holds it
    std::uint64_t le;
    std::uint64_t evaluator;
    friend void PrintTo(const IdentifierCase& c, std::ostream* out) {
        *out << "op " << c.op << " values " << c.id1 << ", " << c.id2;
    }
};

class LinIdentifierBounds : public LinTrigger, public testing::WithParamInterface<IdentifierCase> {};

TEST_P(LinIdentifierBounds, ComparedSignedAndWrittenGeBeforeLe) {
    const IdentifierCase& c = GetParam();
    LinCall call;
    call.idOperator = c.op;
    call.id1 = c.id1;
    call.id2 = c.id2;
    ASSERT_EQ(program(call), 1);
    EXPECT_EQ(held(reg::TRGEValueLinFrameIdMR, 0), c.ge);
    EXPECT_EQ(held(reg::TRLEValueLinFrameIdMR, 0), c.le);
    EXPECT_EQ(held(reg::TPEvalLinFrameIdMR, 0), c.evaluator);
    const Names condition = conditionWrites();
    EXPECT_EQ(Names(condition.begin(), condition.begin() + 2), (Names{kIdGe, kIdLe}));
}

INSTANTIATE_TEST_SUITE_P(Operators, LinIdentifierBounds,
                         testing::Values(IdentifierCase{7, 20, 10, 10, 20, 32}, IdentifierCase{8, 10, 20, 10, 20, 48},
                                         // Signed: -1 is the smaller bound, though the field shows it as 63.
                                         IdentifierCase{7, 5, -1, 63, 5, 32}, IdentifierCase{1, 20, 10, 20, 20, 32},
                                         // No operand code: the evaluator's 7 bits all set.
                                         IdentifierCase{9, 3, 4, 3, 3, 127}));

struct DataCase {
    std::int16_t op;
    std::array<std::int16_t, 8> value1;
    std::array<std::int16_t, 8> value2;
    std::uint64_t le;
    std::uint64_t ge;
    std::uint64_t evaluator;
    friend void PrintTo(const DataCase& c, std::ostream* out) {
        *out << "op " << c.op << " LE 0x" << std::hex << c.le << " GE 0x" << c.ge;
    }
};

class LinDataBounds : public LinTrigger, public testing::WithParamInterface<DataCase> {};

TEST_P(LinDataBounds, ComparedUnsignedHighWordFirstAndWrittenLeBeforeGe) {
    const DataCase& c = GetParam();
    setBytes(can.dataValue1, c.value1);
    setBytes(can.dataValue2, c.value2);
    LinCall call;
    call.type = 2;
    call.dataOperator = c.op;
    ASSERT_EQ(program(call), 1);
    EXPECT_EQ(held(reg::TRLEValueLinFrameDataMR, 0), c.le);
    EXPECT_EQ(held(reg::TRGEValueLinFrameDataMR, 0), c.ge);
    EXPECT_EQ(held(reg::TPEvalLinFrameDataMR, 0), c.evaluator);
    EXPECT_EQ(held(reg::TRMaskLinFrameDataMR, 0), 0x80000000'0000FFFFU);
    const Names condition = conditionWrites();
    EXPECT_EQ(Names(condition.begin() + 2, condition.begin() + 6),
              (Names{kDataLe, kDataLe + "+32", kDataGe, kDataGe + "+32"}));
}

INSTANTIATE_TEST_SUITE_P(
    Operators, LinDataBounds,
    testing::Values(
        // The high word decides: 2^32 beats 255.
        DataCase{8, {0, 0, 0, 0, 1, 0, 0, 0}, {255, 0, 0, 0, 0, 0, 0, 0}, 0x1'00000000U, 255, 12},
        DataCase{7, {255, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 0, 0, 0}, 0x1'00000000U, 255, 8},
        // Unsigned: a top bit set is the largest value.
        DataCase{
            7, {0, 0, 0, 0, 0, 0, 0, 0x80}, {1, 0, 0, 0, 0, 0, 0, 0x7F}, 0x80000000'00000000U, 0x7F000000'00000001U, 8},
        DataCase{7, {0, 0, 0, 0x80, 0, 0, 0, 0}, {0, 0, 0, 0x7F, 0, 0, 0, 0}, 0x80000000U, 0x7F000000U, 8},
        // Other operators load the first value into both bounds.
        DataCase{3, {5, 0, 0, 0, 0, 0, 0, 0}, {9, 0, 0, 0, 0, 0, 0, 0}, 5, 5, 20}));

TEST_F(LinTrigger, ChecksumControlFollowsTheSetupsZero) {
    LinCall call;
    call.checksum = 1;
    ASSERT_EQ(program(call), 1);
    EXPECT_EQ(writtenAt(kChecksumField), (Values{0, 1}));
    EXPECT_EQ(module().peek(kChecksumField, 1), 1U);
}

TEST_F(LinTrigger, EveryTriggerWritesTheStoredTimingValues) {
    ASSERT_EQ(program(LinCall{}), 1);
    for (const auto& [address, width] : kTimingFields) {
        EXPECT_EQ(writtenAt(address), Values{0}) << "before any timing was set, at " << address;
    }
    controller.linTiming = {1001, 0xABCDEF, 3003, 4004, 5005, 6006};
    ASSERT_EQ(program(LinCall{}), 1);
    const std::array<std::uint64_t, 6> expected{1001, 0xABCDEF, 3003, 4004, 5005, 6006};
    for (std::size_t n = 0; n < kTimingFields.size(); ++n) {
        const auto [address, width] = kTimingFields[n];
        EXPECT_EQ(writtenAt(address), Values{expected[n]}) << "timing " << n + 1;
        EXPECT_EQ(module().peek(address, width), expected[n]) << "timing " << n + 1;
    }
}

TEST_F(LinTrigger, SetupWritesItsFieldsInOrder) {
    controller.linTiming = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(program(LinCall{}), 1);
    struct Field {
        std::uint32_t address;
        std::uint32_t bitCount;
        std::uint64_t value;
    };
    const std::vector<Field> setup{{0x8014F0, 4, 0},
                                   {0x801500, 5, 0},
                                   {0x801510, 5, 0},
                                   {0x801520, 5, 0},
                                   {0x801530, 5, 0},
                                   {0x801540, 2, 0},
                                   {0x801550, 2, 0},
                                   {0x801560, 2, 0},
                                   {0x801570, 2, 0},
                                   {0x801580, 4, 0},
                                   {0x801000, 24, 2},
                                   {0x801018, 1, 0},
                                   {0x801020, 16, 1},
                                   {0x801030, 16, 3},
                                   {0x801040, 16, 4},
                                   {0x801050, 16, 5},
                                   {0x801060, 16, 6},
                                   {0x801070, 1, 0},
                                   {0x801080, 1, 0},
                                   {0x80040D, 3, 1},
                                   {0x800150, 2, 0},
                                   {0x800206, 2, 1},
                                   {0x800158, 7, 0},
                                   {0x8003E0, 5, 0},
                                   {0x800246, 6, 0},
                                   {0x800283, 3, 0},
                                   // The program goes on with the protocol selection and the checksum control.
                                   {0x80040D, 3, 1},
                                   {0x801018, 1, 1}};
    const auto& requests = module().requests();
    ASSERT_GE(requests.size(), setup.size() + 1);
    EXPECT_EQ(requests[0].command, zynsim::wire::Command::read) << "UsbConnectionGood first";
    EXPECT_EQ(requests[0].address, addressOf(reg::UsbConnectionGood, 0));
    for (std::size_t n = 0; n < setup.size(); ++n) {
        const zynsim::Request& request = requests[n + 1];
        EXPECT_EQ(request.command, zynsim::wire::Command::write) << "write " << n;
        EXPECT_EQ(request.address, setup[n].address) << "write " << n;
        EXPECT_EQ(request.bitCount, setup[n].bitCount) << "write " << n;
        EXPECT_EQ(request.value, setup[n].value) << "write " << n;
    }
}

TEST_F(LinTrigger, FailedOpenLinkGoesOnAndTheSetupFails) {
    d2xx_double::setDeviceCount(0);
    EXPECT_EQ(program(LinCall{}), 0);
    EXPECT_EQ(vantrel::errorCode, vantrel::kWriteFailed);
    EXPECT_TRUE(module().requests().empty());
    // The connect line with its failure, then the setup's accesses, tried in vain.
    const std::vector<std::string> lines = log.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "zynConnect(),RetVal = 2");
    EXPECT_EQ(lines.size(), 1U + 1U + 26U) << "connect, one read, 26 setup writes";
    EXPECT_EQ(lines.back(), "\t\t\t,Addr =8389251 ,\t NB: 3,\t val: 0");
}

TEST_F(LinTrigger, FailedSetupWriteEndsTheProgramWithTheLinkOpen) {
    d2xx_double::failCall(d2xx_double::Function::write, 4, 3);  // after the read's request
    EXPECT_EQ(program(LinCall{}), 0);
    EXPECT_TRUE(d2xx_double::deviceOpen());
    EXPECT_TRUE(written(reg::TPLinOperator, 0).empty());
}

TEST_F(LinTrigger, FailedWriteAfterTheSetupDoesNotChangeTheResult) {
    ASSERT_EQ(program(LinCall{}), 1);
    const auto writes = d2xx_double::callsOf(d2xx_double::Function::write).size();
    d2xx_double::clearCalls();
    module().clearRequests();
    // The last write of the program: the LIN start field.
    d2xx_double::failWriteFromEnd(writes, 1);
    EXPECT_EQ(controller.programLinTrigger(1, 1, 0x12, 0x20, 1, 1, 0), 1);
    EXPECT_EQ(vantrel::errorCode, vantrel::kWriteFailed);
}

TEST_F(LinTrigger, FailedFinalCloseReturnsZero) {
    d2xx_double::failCall(d2xx_double::Function::close, 4);
    EXPECT_EQ(program(LinCall{}), 0);
    EXPECT_EQ(writtenAt(kLinStartField), (Values{0, 1}));
}

}  // namespace
}  // namespace lin_test
