#include <array>
#include <string>
#include <functional>
#include <ostream>
#include <vector>

#include <gmock/gmock.h>

#include "tests/zynlink/driver_fixture.h"
#include "tests/zynlink/fake_module.h"
#include "tests/support/module/wire_bytes.h"

namespace zynlink_test {

using namespace wire_test;
namespace {

using d2xx_double::Function;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class ModeDataTest : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        d2xx_double::attachPeer(&module);
        connect();
    }

    static std::vector<std::uint8_t> onlyWrite() {
        const auto writes = d2xx_double::callsOf(Function::write);
        EXPECT_EQ(writes.size(), 1u);
        return writes.empty() ? std::vector<std::uint8_t>{} : writes.front().bytes;
    }

    FakeModule module;
};

TEST_F(ModeDataTest, WriteRequestOfThreeBitsMatchesTheWireExample) {
    std::uint32_t detail = 99;

    ASSERT_EQ(zynWriteModeDataAlt(0x800405, 3, 1, &detail), ZYN_OK);

    EXPECT_THAT(onlyWrite(), ElementsAre(0x01, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70,  //
                                         0x85, 0x90, 0xA4, 0xB0, 0xC0, 0xD8, 0xE0, 0xF0,  //
                                         0x83, 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0,  //
                                         0x81, 0x90, 0xA0, 0xB0));
    EXPECT_TRUE(d2xx_double::callsOf(Function::read).empty());
    EXPECT_EQ(module.bits(0x800405, 3), 1u);
}

struct AltWriteCase {
    std::uint32_t bitCount;
    std::uint32_t value;
    std::vector<std::uint16_t> dataWords;
};

void PrintTo(const AltWriteCase& c, std::ostream* os) {
    *os << c.bitCount << " bits";
}

class AltWriteTest : public ModeDataTest, public ::testing::WithParamInterface<AltWriteCase> {};

// Only bitCount decides how many value words travel; their bits go unmasked.
TEST_P(AltWriteTest, SendsTheValueWordsTheBitCountNeeds) {
    const AltWriteCase& c = GetParam();
    std::uint32_t detail = 99;

    ASSERT_EQ(zynWriteModeDataAlt(0x800000, c.bitCount, c.value, &detail), ZYN_OK);

    const auto bytes = onlyWrite();
    ASSERT_EQ(bytes.size(), 24 + 4 * c.dataWords.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        EXPECT_EQ(bytes[i] & 0xF0, tagAt(i)) << "byte " << i;
    }
    const auto words = decodeWords(bytes);
    EXPECT_THAT(std::span(words).first(6), ElementsAre(1, 0, 0x0000, 0x0080, c.bitCount, 0));
    EXPECT_THAT(std::span(words).subspan(6), ElementsAreArray(c.dataWords));
}

INSTANTIATE_TEST_SUITE_P(BitCounts, AltWriteTest,
                         ::testing::Values(AltWriteCase{0, 0xFFFFFFFF, {}}, AltWriteCase{1, 0xFFFF0003, {0x0003}},
                                           AltWriteCase{16, 0x12345678, {0x5678}},
                                           AltWriteCase{17, 0x12345678, {0x5678, 0x1234}},
                                           AltWriteCase{32, 0xCAFEF00D, {0xF00D, 0xCAFE}}));

TEST_F(ModeDataTest, WidestBlockWriteSendsAll512DataWords) {
    std::vector<std::uint16_t> block{0x0000, 0x0080, 8192, 0};
    for (std::uint16_t k = 0; k < 512; ++k) {
        block.push_back(static_cast<std::uint16_t>(k * 0x0101 + 7));
    }
    std::uint16_t detail = 99;

    ASSERT_EQ(zynWriteModeData(block.data(), &detail), ZYN_OK);

    const auto bytes = onlyWrite();
    ASSERT_EQ(bytes.size(), 2072u);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        ASSERT_EQ(bytes[i] & 0xF0, tagAt(i)) << "byte " << i;
    }
    const auto words = decodeWords(bytes);
    EXPECT_THAT(std::span(words).first(2), ElementsAre(1, 0));
    EXPECT_THAT(std::span(words).subspan(2), ElementsAreArray(block));
    EXPECT_EQ(detail, 99) << "detail is written only on failure";
}

TEST_F(ModeDataTest, FieldsTooLargeSendNothing) {
    std::vector<std::uint16_t> block{0x0000, 0x0080, 8193, 0};
    block.resize(4 + 514, 0);
    std::uint16_t blockDetail = 99;
    EXPECT_EQ(zynWriteModeData(block.data(), &blockDetail), ZYN_FAILED);
    EXPECT_EQ(blockDetail, 1);

    std::array<std::uint16_t, 6> request{0x0000, 0x0080, 8193, 0, 1, 0};
    std::vector<std::uint16_t> reply(6 + 514, 0);
    EXPECT_EQ(zynReadModeData(request.data(), reply.data()), ZYN_FAILED);
    EXPECT_EQ(reply[0], 1);

    std::uint32_t detail = 99;
    std::uint32_t value = 99;
    EXPECT_EQ(zynWriteModeDataAlt(0x800000, 33, 0, &detail), ZYN_FAILED);
    EXPECT_EQ(detail, 1u);
    detail = 99;
    EXPECT_EQ(zynReadModeDataAlt(0x800000, 33, &detail, &value), ZYN_FAILED);
    EXPECT_EQ(detail, 1u);
    detail = 99;
    EXPECT_EQ(zynReadModeDataAltNoSnapshot(0x800000, 33, &detail, &value), ZYN_FAILED);
    EXPECT_EQ(detail, 1u);
    EXPECT_EQ(value, 99u);

    EXPECT_TRUE(d2xx_double::calls().empty());
}

TEST_F(ModeDataTest, TransfersWithoutALinkMakeNoD2xxCall) {
    ASSERT_EQ(zynDisconnect(), ZYN_OK);
    d2xx_double::clearCalls();
    std::uint32_t detail = 99;
    std::uint32_t value = 99;

    EXPECT_EQ(zynWriteModeDataAlt(0x800405, 3, 1, &detail), ZYN_FAILED);
    EXPECT_EQ(detail, 2u);
    detail = 99;
    EXPECT_EQ(zynReadModeDataAlt(0x800405, 3, &detail, &value), ZYN_FAILED);
    EXPECT_EQ(detail, 2u);
    EXPECT_EQ(value, 99u);

    EXPECT_TRUE(d2xx_double::calls().empty());
}

TEST_F(ModeDataTest, NullArgumentsAreRefusedAndSendNothing) {
    std::uint32_t detail = 99;
    std::uint32_t value = 99;
    std::uint16_t word = 99;
    const std::array<std::uint16_t, 6> block{0x0000, 0x0080, 8, 0, 1, 0};

    EXPECT_EQ(zynWriteModeData(nullptr, &word), ZYN_FAILED);
    EXPECT_EQ(zynWriteModeData(block.data(), nullptr), ZYN_FAILED);
    EXPECT_EQ(zynWriteModeDataAlt(0x800000, 8, 1, nullptr), ZYN_FAILED);
    EXPECT_EQ(zynReadModeData(nullptr, &word), ZYN_FAILED);
    EXPECT_EQ(zynReadModeData(block.data(), nullptr), ZYN_FAILED);
    EXPECT_EQ(zynReadModeDataAlt(0x800000, 8, nullptr, &value), ZYN_FAILED);
    EXPECT_EQ(zynReadModeDataAltNoSnapshot(0x800000, 8, &detail, nullptr), ZYN_FAILED);

    EXPECT_TRUE(d2xx_double::calls().empty());
    EXPECT_EQ(detail, 99u);
    EXPECT_EQ(value, 99u);
    EXPECT_EQ(word, 99);
}

enum class Direction { write, read };

struct WindowCase {
    Direction direction;
    std::uint32_t address;
    std::uint32_t bitCount;
    bool allowed;
};

void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << (c.direction == Direction::write ? "write " : "read ") << c.bitCount << " bits at 0x" << std::hex
        << c.address;
}

class AddressWindowTest : public ModeDataTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(AddressWindowTest, RefusesOrSendsByTheStartRegion) {
    const WindowCase& c = GetParam();
    std::uint32_t detail = 99;
    std::uint32_t value = 0;

    const int32_t result = c.direction == Direction::write ? zynWriteModeDataAlt(c.address, c.bitCount, 0, &detail)
                                                           : zynReadModeDataAlt(c.address, c.bitCount, &detail, &value);

    if (c.allowed) {
        EXPECT_EQ(result, ZYN_OK);
        EXPECT_EQ(d2xx_double::callsOf(Function::write).size(), 1u);
    } else {
        EXPECT_EQ(result, ZYN_FAILED);
        EXPECT_EQ(detail, 0u);
        EXPECT_TRUE(d2xx_double::calls().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, AddressWindowTest,
    ::testing::Values(
        // writes: read-only region refused whatever the length
        WindowCase{Direction::write, 0x000100, 1, false}, WindowCase{Direction::write, 0x000100, 0, false},
        WindowCase{Direction::write, 0x3FFFFF, 1, false},
        // writes: the whole field inside the write-only region
        WindowCase{Direction::write, 0x400000, 32, true}, WindowCase{Direction::write, 0x7FFFFF, 0, true},
        WindowCase{Direction::write, 0x7FFFFF, 1, true}, WindowCase{Direction::write, 0x7FFFFF, 2, false},
        WindowCase{Direction::write, 0x7FFFE0, 32, true}, WindowCase{Direction::write, 0x7FFFE1, 32, false},
        // writes: only the start is tested at the top
        WindowCase{Direction::write, 0x800000, 32, true}, WindowCase{Direction::write, 0xFFFFFFF0, 32, true},
        // reads: the whole field below the write-only region
        WindowCase{Direction::read, 0x000100, 1, true}, WindowCase{Direction::read, 0x3FFFFF, 1, true},
        WindowCase{Direction::read, 0x3FFFFF, 0, true}, WindowCase{Direction::read, 0x3FFFFF, 2, false},
        WindowCase{Direction::read, 0x3FFFE0, 32, true}, WindowCase{Direction::read, 0x3FFFE1, 32, false},
        // reads: nothing in the write-only region
        WindowCase{Direction::read, 0x400000, 1, false}, WindowCase{Direction::read, 0x7FFFFF, 1, false},
        // reads: only the start is tested at the top
        WindowCase{Direction::read, 0x800000, 1, true}, WindowCase{Direction::read, 0xFFFFFFF0, 32, true}));

struct ReadCase {
    std::uint32_t address;
    std::uint32_t bitCount;
    std::uint32_t countField;
    std::uint32_t replyBytes;
    std::uint32_t value;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.bitCount << " bits at 0x" << std::hex << c.address;
}

class ReadGeometryTest : public ModeDataTest, public ::testing::WithParamInterface<ReadCase> {
protected:
    void SetUp() override {
        ModeDataTest::SetUp();
        module.setWord(0x80040, 0xABCD);
        module.setWord(0x80041, 0x1234);
        module.setWord(0x80042, 0x5678);
    }
};

TEST_P(ReadGeometryTest, AsksForTheTouchedWordsAndRealignsTheField) {
    const ReadCase& c = GetParam();
    for (const bool snapshot : {true, false}) {
        d2xx_double::clearCalls();
        std::uint32_t detail = 99;
        std::uint32_t value = 99;

        const int32_t result = snapshot ? zynReadModeDataAlt(c.address, c.bitCount, &detail, &value)
                                        : zynReadModeDataAltNoSnapshot(c.address, c.bitCount, &detail, &value);

        ASSERT_EQ(result, ZYN_OK);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(detail, c.address & 0xFFFF) << "the echoed address's low half";
        const auto request = onlyWrite();
        ASSERT_EQ(request.size(), 32u);
        EXPECT_THAT(decodeWords(request),
                    ElementsAre(2, 0, c.address & 0xFFFF, c.address >> 16, c.countField, 0, snapshot ? 1 : 0, 0));
        const auto reads = d2xx_double::callsOf(Function::read);
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_THAT(reads[0].arguments, ElementsAre(c.replyBytes));
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ReadGeometryTest,
                         ::testing::Values(ReadCase{0x800405, 3, 16, 36, (0xABCD >> 5) & 7},
                                           ReadCase{0x80040F, 2, 32, 40, ((0xABCD >> 15) | (0x1234 << 1)) & 3},
                                           ReadCase{0x800410, 32, 32, 40, 0x56781234},
                                           ReadCase{0x800400, 0, 16, 36, 0xABCD & 1},
                                           ReadCase{0x80040F, 17, 32, 40, 0x2469},
                                           ReadCase{0x80040F, 18, 48, 44, 0x2469},
                                           ReadCase{0x800401, 32, 48, 44, 0x091A55E6}));

TEST_F(ModeDataTest, WidestReadRealignsAll513WordsIntoTheCallersBlock) {
    for (std::uint32_t k = 0; k < 520; ++k) {
        module.setWord(0x80000 + k, static_cast<std::uint16_t>(k * 0x9E37 + 0x1234));
    }
    const std::uint32_t address = 0x80000F;
    const std::array<std::uint16_t, 6> request{0x000F, 0x0080, 8192, 0, 5, 0};
    std::vector<std::uint16_t> reply(6 + 512 + 1, 0xEEEE);

    ASSERT_EQ(zynReadModeData(request.data(), reply.data()), ZYN_OK);

    EXPECT_THAT(d2xx_double::callsOf(Function::read).at(0).arguments, ElementsAre(2084u));
    EXPECT_THAT(std::span(reply).first(6), ElementsAre(0x000F, 0x0080, 513 * 16 & 0xFFFF, 0, 5, 0));
    for (std::uint32_t k = 0; k < 512; ++k) {
        ASSERT_EQ(reply[6 + k], module.bits(address + 16 * k, 16)) << "data word " << k;
    }
    EXPECT_EQ(reply[6 + 512], 0xEEEE) << "nothing past the field's words";
}

TEST_F(ModeDataTest, LastRealignedWordKeepsOnlyTheFieldsBits) {
    module.setWord(0x80000, 0xFFFF);
    module.setWord(0x80001, 0xFFFF);
    module.setWord(0x80002, 0xFFFF);
    module.setWord(0x80003, 0xFFFF);
    const std::array<std::uint16_t, 6> request{0x0007, 0x0080, 40, 0, 0, 0};
    std::array<std::uint16_t, 10> reply{};

    ASSERT_EQ(zynReadModeData(request.data(), reply.data()), ZYN_OK);

    EXPECT_THAT(std::span(reply).subspan(6), ElementsAre(0xFFFF, 0xFFFF, 0x00FF, 0));
}

// A reply for a read of 3 bits at 0x800405 (count field 16, one data word).
std::vector<std::uint8_t> replyFor3BitRead(std::uint32_t address = 0x800405, std::uint32_t command = 2) {
    const std::array<std::uint16_t, 1> data{0x00E0};
    return readReply(address, 16, 1, data, command);
}

struct DetailCase {
    const char* cause;
    std::function<void()> arrange;
    std::uint32_t detail;
    FT_STATUS lastUsbStatus;
};

void PrintTo(const DetailCase& c, std::ostream* os) {
    *os << c.cause;
}

class ReadDetailTest : public ModeDataTest, public ::testing::WithParamInterface<DetailCase> {};

TEST_P(ReadDetailTest, EachCauseGivesItsOwnCode) {
    const DetailCase& c = GetParam();
    d2xx_double::attachPeer(nullptr);
    c.arrange();
    std::uint32_t detail = 99;
    std::uint32_t value = 99;

    EXPECT_EQ(zynReadModeDataAlt(0x800405, 3, &detail, &value), ZYN_FAILED);

    EXPECT_EQ(detail, c.detail);
    EXPECT_EQ(value, 99u);
    EXPECT_EQ(zynlink::linkState.lastUsbStatus, c.lastUsbStatus);
    EXPECT_LE(d2xx_double::callsOf(Function::write).size(), 1u);
    EXPECT_LE(d2xx_double::callsOf(Function::read).size(), 1u);
}

std::vector<std::uint8_t> withByte(std::vector<std::uint8_t> bytes, std::size_t index, std::uint8_t value) {
    bytes.at(index) = value;
    return bytes;
}

void queue(const std::vector<std::uint8_t>& bytes) {
    d2xx_double::queueReply(bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, ReadDetailTest,
    ::testing::Values(
        DetailCase{"write call fails", [] { d2xx_double::failCall(Function::write, FT_IO_ERROR); }, 2, FT_IO_ERROR},
        DetailCase{"request written in part", [] { d2xx_double::shortenNextWrite(1); }, 3, FT_OK},
        DetailCase{"read call fails", [] { d2xx_double::failCall(Function::read, FT_OTHER_ERROR); }, 4, FT_OTHER_ERROR},
        DetailCase{"no reply", [] {}, 5, FT_OK},
        DetailCase{"reply one byte short",
                   [] {
                       auto reply = replyFor3BitRead();
                       reply.pop_back();
                       queue(reply);
                   },
                   5, FT_OK},
        DetailCase{"wrong tag in a data byte", [] { queue(withByte(replyFor3BitRead(), 33, 0xAE)); }, 6, FT_OK},
        DetailCase{"command echo", [] { queue(replyFor3BitRead(0x800405, 3)); }, 7, FT_OK},
        DetailCase{"address echo", [] { queue(replyFor3BitRead(0x800406)); }, 7, FT_OK},
        DetailCase{"count echo",
                   [] {
                       const std::array<std::uint16_t, 1> data{0};
                       queue(readReply(0x800405, 32, 1, data));
                   },
                   7, FT_OK},
        DetailCase{"snapshot echo",
                   [] {
                       const std::array<std::uint16_t, 1> data{0};
                       queue(readReply(0x800405, 16, 0, data));
                   },
                   7, FT_OK},
        DetailCase{"wrong tag and wrong echo", [] { queue(withByte(replyFor3BitRead(0x800406), 35, 0x20)); }, 6,
                   FT_OK}));

TEST_F(ModeDataTest, WriteFailuresGiveTheirCodes) {
    std::uint32_t detail = 99;
    d2xx_double::failCall(Function::write, FT_IO_ERROR);
    EXPECT_EQ(zynWriteModeDataAlt(0x800405, 3, 1, &detail), ZYN_FAILED);
    EXPECT_EQ(detail, 2u);
    EXPECT_EQ(zynlink::linkState.lastUsbStatus, FT_IO_ERROR);

    d2xx_double::shortenNextWrite(4);
    EXPECT_EQ(zynWriteModeDataAlt(0x800405, 3, 1, &detail), ZYN_FAILED);
    EXPECT_EQ(detail, 3u);
    EXPECT_EQ(zynlink::linkState.lastUsbStatus, FT_OK);
    EXPECT_TRUE(d2xx_double::callsOf(Function::read).empty());
}

TEST_F(ModeDataTest, EchoMismatchStillDeliversEchoAndDataWords) {
    d2xx_double::attachPeer(nullptr);
    const std::array<std::uint16_t, 2> data{0xBEEF, 0x0123};
    queue(readReply(0x810020, 32, 7, data));
    const std::array<std::uint16_t, 6> request{0x0020, 0x0080, 32, 0, 7, 0};
    std::array<std::uint16_t, 9> reply{};
    reply.fill(0xEEEE);

    EXPECT_EQ(zynReadModeData(request.data(), reply.data()), ZYN_FAILED);

    EXPECT_THAT(reply, ElementsAre(7, 0x0081, 32, 0, 7, 0, 0xBEEF, 0x0123, 0xEEEE));
}

TEST_F(ModeDataTest, EarlyFailuresWriteOnlyReplyWordZero) {
    d2xx_double::attachPeer(nullptr);
    const std::array<std::uint16_t, 6> request{0x0020, 0x0080, 32, 0, 7, 0};
    std::array<std::uint16_t, 8> reply{};
    reply.fill(0xEEEE);

    EXPECT_EQ(zynReadModeData(request.data(), reply.data()), ZYN_FAILED);

    EXPECT_THAT(reply, ElementsAre(5, 0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE));
}

}  // namespace
}  // namespace zynlink_test
