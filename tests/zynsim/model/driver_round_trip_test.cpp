// The real driver against the module model: what the driver writes, the
// model holds and the driver reads back; the model's faults reach the driver
// as the detail codes it reports for them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/d2xx/d2xx_double.h"
#include "tests/support/module/module_peer.h"
#include "zynlink/zynlink.h"

namespace {

using zynsim::wire::Command;

constexpr std::uint32_t kScratch = 0x801000;

class DriverRoundTripTest : public ::testing::Test {
protected:
    ModulePeer peer{[] { return std::uint64_t{0}; }};

    void SetUp() override {
        d2xx_double::reset();
        d2xx_double::attachPeer(&peer);
        ASSERT_EQ(zynConnect(), ZYN_OK);
    }
    void TearDown() override {
        zynDisconnect();
        d2xx_double::attachPeer(nullptr);
    }

    zynsim::ModuleModel& model() { return peer.model(); }
};

TEST_F(DriverRoundTripTest, EveryWidthAtEveryOffsetReadsBack) {
    for (std::uint32_t offset = 0; offset < 16; ++offset) {
        for (std::uint32_t width = 1; width <= 32; ++width) {
            const std::uint32_t address = kScratch + offset;
            const std::uint32_t value = 0xC3A5'96E1U >> (32 - width);
            model().poke(kScratch, 64, ~std::uint64_t{0});
            std::uint32_t detail = 99;
            ASSERT_EQ(zynWriteModeDataAlt(address, width, value, &detail), ZYN_OK);
            std::uint32_t read = 0;
            ASSERT_EQ(zynReadModeDataAlt(address, width, &detail, &read), ZYN_OK)
                << "width " << width << " offset " << offset << " detail " << detail;
            ASSERT_EQ(read, value) << "width " << width << " offset " << offset;
            const std::uint64_t field = ((std::uint64_t{1} << width) - 1) << offset;
            ASSERT_EQ(model().peek(kScratch, 64), ~field | (std::uint64_t{value} << offset))
                << "width " << width << " offset " << offset;
        }
    }
}

TEST_F(DriverRoundTripTest, LongFieldsTravelThroughTheBlockExports) {
    constexpr std::uint32_t kBits = 8192;
    std::vector<std::uint16_t> block{static_cast<std::uint16_t>(kScratch + 15), (kScratch + 15) >> 16, kBits & 0xFFFF,
                                     0};
    for (std::uint32_t k = 0; k < kBits / 16; ++k) {
        block.push_back(static_cast<std::uint16_t>(k * 0x0101 + 7));
    }
    std::uint16_t detail = 99;
    ASSERT_EQ(zynWriteModeData(block.data(), &detail), ZYN_OK);
    const std::vector<std::uint16_t> request{block[0], block[1], block[2], 0, 1, 0};
    std::vector<std::uint16_t> reply(6 + kBits / 16);
    ASSERT_EQ(zynReadModeData(request.data(), reply.data()), ZYN_OK) << "detail " << reply[0];
    EXPECT_EQ(std::vector<std::uint16_t>(reply.begin() + 6, reply.end()),
              std::vector<std::uint16_t>(block.begin() + 4, block.end()));
    EXPECT_EQ(model().requests().back(), (zynsim::Request{Command::read, kScratch + 15, 16 * 513, 1}));
}

TEST_F(DriverRoundTripTest, ReadOutsAreReadable) {
    std::uint32_t detail = 0;
    std::uint32_t value = 0;
    ASSERT_EQ(zynReadModeDataAlt(0x100, 1, &detail, &value), ZYN_OK);
    EXPECT_EQ(value, 1U);
    ASSERT_EQ(zynReadModeDataAltNoSnapshot(0x30, 16, &detail, &value), ZYN_OK);
    EXPECT_EQ(value, 20417U);                        // the serial number
    EXPECT_EQ(model().requests().back().value, 0U);  // the snapshot flag
}

TEST_F(DriverRoundTripTest, BusClockingLandsInTheClockingRegisters) {
    std::uint32_t actual = 0;
    std::uint32_t quanta = 0;
    ASSERT_EQ(zynConfigureBusClocking(0, 125000, &actual, &quanta), ZYN_OK);
    EXPECT_EQ(actual, 125000U);
    EXPECT_EQ(quanta, 80U);
    const struct {
        std::uint32_t address, width;
        std::uint64_t value;
    } expected[] = {{0x800405, 3, 0},       {0x800488, 8, 2},  {0x800410, 24, 125000},
                    {0x800428, 24, 125000}, {0x800440, 8, 80}, {0x800448, 11, 247},
                    {0x800454, 3, 1},       {0x800458, 8, 23}, {0x800460, 7, 10}};
    for (const auto& field : expected) {
        EXPECT_EQ(model().peek(field.address, field.width), field.value) << std::hex << field.address;
    }
    EXPECT_EQ(model().requests().size(), 9U + 10 + 1 + 10);
}

TEST_F(DriverRoundTripTest, ModelFaultsBecomeTheDriversDetailCodes) {
    const struct {
        const char* name;
        void (*arm)(zynsim::Faults&);
        std::uint32_t detail;
    } cases[] = {
        {"no answer", [](zynsim::Faults& f) { f.withholdNextReply(); }, 5},
        {"one byte short", [](zynsim::Faults& f) { f.shortenNextReply(1); }, 5},
        {"wrong tag", [](zynsim::Faults& f) { f.corruptTagOfNextReply(33); }, 6},
        {"wrong echo and tag",
         [](zynsim::Faults& f) {
             f.corruptEchoOfNextReply(zynsim::EchoField::address);
             f.corruptTagOfNextReply(3);
         },
         6},
    };
    for (const auto& c : cases) {
        c.arm(model().faults());
        std::uint32_t detail = 99;
        std::uint32_t value = 0;
        EXPECT_EQ(zynReadModeDataAlt(kScratch, 8, &detail, &value), ZYN_FAILED) << c.name;
        EXPECT_EQ(detail, c.detail) << c.name;
        EXPECT_EQ(zynReadModeDataAlt(kScratch, 8, &detail, &value), ZYN_OK)
            << c.name << ": the fault outlived its reply";
    }
    for (int field = 1; field <= 4; ++field) {
        model().faults().corruptEchoOfNextReply(zynsim::Faults::echoFieldFromNumber(field));
        std::uint32_t detail = 99;
        std::uint32_t value = 0;
        EXPECT_EQ(zynReadModeDataAlt(kScratch, 8, &detail, &value), ZYN_FAILED) << "echo field " << field;
        EXPECT_EQ(detail, 7U) << "echo field " << field;
    }
}

}  // namespace
