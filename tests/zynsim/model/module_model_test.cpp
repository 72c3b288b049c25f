#include "zynsim/model/module_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "module_map/registers.h"
#include "tests/zynsim/model/wire_messages.h"

namespace {

using zynsim::ModuleModel;
using zynsim::Request;
using zynsim::wire::Command;
using zynsim_test::countFieldFor;
using zynsim_test::decodeReply;
using zynsim_test::readRequest;
using zynsim_test::writeRequest;

constexpr std::uint32_t kWritable = 0x800000;

// A model whose clock the test moves by hand.
class ModuleModelTest : public ::testing::Test {
protected:
    std::uint64_t now = 1'000'000;
    ModuleModel model{[this] { return now; }};

    std::vector<std::uint8_t> send(const std::vector<std::uint8_t>& bytes) {
        std::vector<std::uint8_t> reply;
        model.receive(bytes, reply);
        return reply;
    }

    // Reads a field of up to 32 bits over the wire and realigns it.
    std::uint64_t readOverWire(std::uint32_t address, std::uint32_t bitCount) {
        const auto reply = decodeReply(send(readRequest(address, countFieldFor(address, bitCount))));
        if (!reply || !reply->tagsRight) {
            ADD_FAILURE() << "no well-formed reply";
            return 0;
        }
        std::uint64_t aligned = 0;
        for (std::size_t k = 0; k < reply->words.size(); ++k) {
            aligned |= std::uint64_t{reply->words[k]} << (16 * k);
        }
        return (aligned >> (address & 15)) & ((std::uint64_t{1} << bitCount) - 1);
    }
};

TEST_F(ModuleModelTest, NumbersAndTimesRequestsFromPowerOnWhateverTheHistoryForgets) {
    now += 250;
    send(writeRequest(kWritable, 8, 1U));
    now += 1000;
    send(writeRequest(kWritable, 8, 2U));
    ASSERT_EQ(model.requests().size(), 2U);
    EXPECT_EQ(model.requestNumber(0), 1U);
    EXPECT_EQ(model.requestTime(0), 250U);
    EXPECT_EQ(model.requestNumber(1), 2U);
    EXPECT_EQ(model.requestTime(1), 1250U);

    model.clearRequests();
    send(writeRequest(kWritable, 8, 3U));
    EXPECT_EQ(model.requestNumber(0), 3U);

    model.reset();
    now += 40;
    send(writeRequest(kWritable, 8, 4U));
    EXPECT_EQ(model.requestNumber(0), 1U);
    EXPECT_EQ(model.requestTime(0), 40U);
}

TEST_F(ModuleModelTest, DecodesTheDriversWriteBytesExactly) {
    // A write of the value 1 into 3 bits at 0x800405, as the driver sends it.
    const std::vector<std::uint8_t> bytes{0x01, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x85, 0x90,
                                          0xA4, 0xB0, 0xC0, 0xD8, 0xE0, 0xF0, 0x83, 0x90, 0xA0, 0xB0,
                                          0xC0, 0xD0, 0xE0, 0xF0, 0x81, 0x90, 0xA0, 0xB0};
    EXPECT_EQ(writeRequest(0x800405, 3, 1U), bytes);
    EXPECT_TRUE(send(bytes).empty());
    ASSERT_EQ(model.requests().size(), 1U);
    EXPECT_EQ(model.requests()[0], (Request{Command::write, 0x800405, 3, 1}));
    EXPECT_EQ(model.peek(0x800405, 3), 1U);
    EXPECT_EQ(model.peek(0x800400, 16), 1U << 5);
}

TEST_F(ModuleModelTest, ReplyEchoesTheReadAndCarriesTheAlignedWords) {
    model.poke(0x800400, 32, 0xBEEF'1234);
    const auto bytes = send(readRequest(0x80040F, 32, 0));
    ASSERT_EQ(bytes.size(), 32U + 4 * 2);
    EXPECT_EQ(bytes[0], 0x02);  // tags start again at 0x00 with the echoed command code
    EXPECT_EQ(bytes[16], 0x80);
    EXPECT_EQ(bytes[24], 0x80);
    const auto reply = decodeReply(bytes);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->tagsRight);
    EXPECT_EQ(reply->command, 2U);
    EXPECT_EQ(reply->address, 0x80040FU);  // unaligned, as sent
    EXPECT_EQ(reply->countField, 32U);
    EXPECT_EQ(reply->snapshot, 0U);
    EXPECT_EQ(reply->words, (std::vector<std::uint16_t>{0x1234, 0xBEEF}));
    EXPECT_EQ(model.requests().back(), (Request{Command::read, 0x80040F, 32, 0}));
}

// Every width 1 to 32 at every bit offset in a word reads back what was
// written, and the bits around the field keep their value.
TEST_F(ModuleModelTest, WrittenFieldsReadBackAtEveryWidthAndOffset) {
    for (std::uint32_t offset = 0; offset < 16; ++offset) {
        for (std::uint32_t width = 1; width <= 32; ++width) {
            const std::uint32_t address = kWritable + 0x1000 + offset;
            const std::uint32_t value = 0xA5C3'5A3CU >> (32 - width);
            model.poke(0x801000, 64, ~std::uint64_t{0});
            send(writeRequest(address, width, value));
            ASSERT_EQ(readOverWire(address, width), value) << "width " << width << " offset " << offset;
            const std::uint64_t field = ((std::uint64_t{1} << width) - 1) << offset;
            const std::uint64_t expected = (~std::uint64_t{0} & ~field) | (std::uint64_t{value} << offset);
            ASSERT_EQ(model.peek(0x801000, 64), expected) << "width " << width << " offset " << offset;
        }
    }
}

TEST_F(ModuleModelTest, LongWriteSpansManyWordsAndIsShownByItsFirst64Bits) {
    std::vector<std::uint16_t> words(512);
    for (std::size_t k = 0; k < words.size(); ++k) {
        words[k] = static_cast<std::uint16_t>(0x1000 + k);
    }
    words.back() = 0xFFFF;  // bits above the count are not applied
    send(writeRequest(kWritable + 7, 8191, words));
    EXPECT_EQ(model.requests().back().value, 0x1003'1002'1001'1000U);
    EXPECT_EQ(model.peek(kWritable + 7 + 16 * 100, 16), 0x1000U + 100);
    EXPECT_EQ(model.peek(kWritable + 7 + 16 * 511, 16), 0x7FFFU);
}

TEST_F(ModuleModelTest, ZeroBitWriteIsDecodedAndChangesNothing) {
    EXPECT_TRUE(send(writeRequest(kWritable, 0, std::vector<std::uint16_t>{})).empty());
    EXPECT_EQ(model.requests().back(), (Request{Command::write, kWritable, 0, 0}));
    EXPECT_EQ(model.peek(kWritable, 64), 0U);
}

TEST_F(ModuleModelTest, RequestsMayArriveInAnyPieces) {
    std::vector<std::uint8_t> stream = writeRequest(0x800410, 24, 0x123456U);
    const auto read = readRequest(0x800410, countFieldFor(0x800410, 24));
    stream.insert(stream.end(), read.begin(), read.end());
    stream.insert(stream.end(), read.begin(), read.end());

    ModuleModel whole{[] { return std::uint64_t{0}; }};
    std::vector<std::uint8_t> expected;
    whole.receive(stream, expected);
    ASSERT_EQ(expected.size(), 2 * (32U + 4 * 2));

    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{29}}) {
        ModuleModel split{[] { return std::uint64_t{0}; }};
        std::vector<std::uint8_t> reply;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            split.receive(std::span(stream).subspan(at, std::min(piece, stream.size() - at)), reply);
        }
        EXPECT_EQ(reply, expected) << "pieces of " << piece;
        EXPECT_EQ(split.requests().size(), 3U);
    }
}

TEST_F(ModuleModelTest, ReceiveStopsAfterTheRequestLimit) {
    std::vector<std::uint8_t> stream = readRequest(kWritable, 16);
    const auto second = writeRequest(kWritable, 4, 9U);
    stream.insert(stream.end(), second.begin(), second.end());
    std::vector<std::uint8_t> reply;
    EXPECT_EQ(model.receive(stream, reply, 1), 32U);
    EXPECT_EQ(model.requests().size(), 1U);
    EXPECT_EQ(reply.size(), 36U);
}

// Whatever cannot be decoded is skipped; the next valid request is answered.
TEST_F(ModuleModelTest, GarbageIsSkippedAndTheNextRequestAnswered) {
    auto truncated = readRequest(kWritable, 16);
    truncated.resize(13);
    auto wrongTag = writeRequest(kWritable, 16, 0xFFFFU);
    wrongTag[20] ^= 0x10;
    auto highNibble = readRequest(kWritable, 16);
    highNibble[3] |= 0x01;  // command code 0x1002
    const struct {
        const char* name;
        std::vector<std::uint8_t> garbage;
    } cases[] = {
        {"random bytes", {0xFF, 0x13, 0x00, 0x03, 0x8A, 0x01, 0x11, 0x02, 0x77}},
        {"truncated read", truncated},
        {"wrong tag inside a write", wrongTag},
        {"command code 3", {0x03, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70}},
        {"nonzero high nibble of the command", highNibble},
        {"write of 8193 bits", writeRequest(kWritable, 8193, std::vector<std::uint16_t>(513, 0xFFFF))},
        {"count field not a multiple of 16", readRequest(kWritable, 24)},
        {"count field 0", readRequest(kWritable, 0)},
        {"span beyond 513 words", readRequest(kWritable, 16 * 514)},
    };
    for (const auto& c : cases) {
        model.reset();
        model.poke(kWritable, 16, 0x0042);
        auto stream = c.garbage;
        const auto valid = readRequest(kWritable, 16);
        stream.insert(stream.end(), valid.begin(), valid.end());
        const auto reply = decodeReply(send(stream));
        ASSERT_TRUE(reply) << c.name;
        EXPECT_TRUE(reply->tagsRight) << c.name;
        EXPECT_EQ(reply->words, std::vector<std::uint16_t>{0x0042}) << c.name;
        ASSERT_EQ(model.requests().size(), 1U) << c.name;
        EXPECT_EQ(model.requests()[0].command, Command::read) << c.name;
        EXPECT_GT(model.bytesSkipped(), 0U) << c.name;
        EXPECT_EQ(model.peek(kWritable, 16), 0x0042U) << c.name;  // the broken write was not applied
    }
}

TEST_F(ModuleModelTest, PartialRequestOfAnEarlierLinkIsForgotten) {
    auto half = writeRequest(kWritable, 16, 0x5555U);
    half.resize(20);
    send(half);
    model.discardPartialRequest();
    EXPECT_EQ(readOverWire(kWritable, 16), 0U);
    EXPECT_EQ(model.requests().size(), 1U);
}

// Power-on identity: serial number 20417, hardware revision 3.2, firmware
// revision 4.11, and the link reported good.
TEST_F(ModuleModelTest, IdentityRegistersHoldThePowerOnValues) {
    namespace reg = module_map::reg;
    for (const auto& [field, value] : {std::pair{reg::HardwareSerialNum, 20417U},
                                       {reg::HardwareRevMajor, 3U},
                                       {reg::HardwareRevMinor, 2U},
                                       {reg::FirmwareSet0RevMajor, 4U},
                                       {reg::FirmwareSet0RevMinor, 11U},
                                       {reg::UsbConnectionGood, 1U}}) {
        EXPECT_EQ(readOverWire(field.address, field.width), value) << field.name;
    }
}

TEST_F(ModuleModelTest, ReadOnlyRegionIgnoresWrites) {
    const std::uint64_t serial = model.peek(0x30, 16);
    send(writeRequest(0x30, 16, 0U));
    send(writeRequest(0x100, 1, 0U));
    send(writeRequest(0x3FFFF8, 16, 0xFFFFU));  // the part at 0x400000 onward is writable
    EXPECT_EQ(model.peek(0x30, 16), serial);
    EXPECT_EQ(model.peek(0x100, 1), 1U);
    EXPECT_EQ(model.peek(0x3FFFF8, 8), 0U);
    EXPECT_EQ(model.peek(0x400000, 8), 0xFFU);
    EXPECT_EQ(model.requests().size(), 3U);
}

TEST_F(ModuleModelTest, TimersCountMicrosecondsAndCountersCountTraffic) {
    now += 1234;
    EXPECT_EQ(model.peek(0x470, 48), 1234U);
    EXPECT_EQ(model.peek(0x4B0, 48), 1234U);
    now += 0x1'0000'0000;  // past 32 bits: both words of the timer move
    EXPECT_EQ(readOverWire(0x470, 32), 1234U);
    EXPECT_EQ(readOverWire(0x470 + 32, 16), 1U);

    const std::uint64_t decoded = model.peek(0x430, 32);
    const std::uint64_t replies = model.peek(0x450, 32);
    EXPECT_EQ(decoded, 2U);
    EXPECT_EQ(replies, 2U);
    send(writeRequest(kWritable, 1, 1U));
    EXPECT_EQ(readOverWire(0x430, 32), decoded + 2);  // the write and this read
    EXPECT_EQ(model.peek(0x450, 32), replies + 1);

    model.reset();
    EXPECT_EQ(model.peek(0x470, 48), 0U);
    EXPECT_EQ(model.peek(0x430, 32), 0U);
}

TEST_F(ModuleModelTest, ResetRestoresPowerOnContents) {
    model.poke(0x30, 16, 0);
    model.poke(kWritable, 8, 0x7F);
    send(readRequest(kWritable, 16));
    model.faults().withholdNextReply();
    model.reset();
    EXPECT_EQ(model.peek(0x30, 16), 20417U);  // the serial number is back
    EXPECT_EQ(model.peek(kWritable, 8), 0U);
    EXPECT_TRUE(model.requests().empty());
    EXPECT_FALSE(model.faults().armed());
}

TEST_F(ModuleModelTest, PeekAndPokeRefuseBadWidthsAndValues) {
    EXPECT_THROW(model.peek(kWritable, 0), std::invalid_argument);
    EXPECT_THROW(model.peek(kWritable, 65), std::invalid_argument);
    EXPECT_THROW(model.poke(kWritable, 0, 0), std::invalid_argument);
    EXPECT_THROW(model.poke(kWritable, 4, 0x10), std::invalid_argument);
    model.poke(0xFFFF'FFF8, 16, 0xABCD);  // wraps to the start of the space
    EXPECT_EQ(model.peek(0xFFFF'FFF8, 16), 0xABCDU);
    EXPECT_EQ(model.peek(0, 8), 0xABU);
    EXPECT_EQ(model.peek(kWritable, 64), 0U);
}

TEST_F(ModuleModelTest, HistoryCanBeCleared) {
    send(writeRequest(kWritable, 4, 3U));
    model.clearRequests();
    EXPECT_TRUE(model.requests().empty());
    EXPECT_EQ(model.peek(kWritable, 4), 3U);
}

}  // namespace
