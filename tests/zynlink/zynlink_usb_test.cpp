// The driver as it ships, libZynlink.so on the stand-in libftd2xx.so, against
// the simulated module behind an emulated FTDI chip.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <list>

#include "tests/support/emulated_ftdi/emulated_ftdi_chip.h"
#include "tests/support/emulated_ftdi/module_model_peer.h"
#include "zynlink/zynlink.h"

namespace {

using namespace std::chrono_literals;

class ZynlinkOverUsb : public testing::Test {
protected:
    ZynlinkOverUsb() { chip.attachPeer(&module); }
    // The link goes down before the chip is unplugged.
    ~ZynlinkOverUsb() override { zynDisconnect(); }

    std::uint64_t moduleField(std::uint32_t address, std::uint32_t width) {
        return module.inspect([&](zynsim::ModuleModel& model) { return model.peek(address, width); });
    }

    emulated_ftdi::UsbTestbed testbed;
    emulated_ftdi::ModuleModelPeer module;
    emulated_ftdi::EmulatedFtdiChip chip{testbed};
};

// The driver finds FT_SetLatencyTimer by name in the D2XX library it is
// linked to and sets 2 ms itself: here the chip lets the open's own request
// pass unheeded, as FTDI's library makes none, and only the driver's counts.
TEST_F(ZynlinkOverUsb, DriverSetsTheLatencyTimerThroughTheLibraryItIsLinkedTo) {
    chip.ignoreLatencyRequests(1);
    ASSERT_EQ(zynConnect(), ZYN_OK);
    EXPECT_EQ(chip.latencyTimer(), 2ms);
}

TEST_F(ZynlinkOverUsb, ConnectTransferClockAndDisconnect) {
    ASSERT_EQ(zynConnect(), ZYN_OK);
    EXPECT_TRUE(chip.interfaceClaimed());
    EXPECT_EQ(chip.latencyTimer(), 2ms);

    struct Field {
        std::uint32_t address;
        std::uint32_t bitCount;
        std::uint32_t value;
    };
    for (const Field& field : {Field{0x800405, 3, 5}, Field{0x80040F, 2, 2}, Field{0x800410, 32, 0xDEADBEEF},
                               Field{0x800501, 17, 0x1ABCD}}) {
        std::uint32_t detail = 0xFFFFFFFFu;
        ASSERT_EQ(zynWriteModeDataAlt(field.address, field.bitCount, field.value, &detail), ZYN_OK)
            << std::hex << field.address;
        std::uint32_t value = 0;
        ASSERT_EQ(zynReadModeDataAlt(field.address, field.bitCount, &detail, &value), ZYN_OK) << detail;
        EXPECT_EQ(value, field.value) << std::hex << field.address;
        EXPECT_EQ(moduleField(field.address, field.bitCount), field.value) << std::hex << field.address;
    }

    std::uint32_t actualBitRate = 0;
    std::uint32_t quantaPerBit = 0;
    ASSERT_EQ(zynConfigureBusClocking(0, 500000, &actualBitRate, &quantaPerBit), ZYN_OK);
    EXPECT_EQ(actualBitRate, 500000u);
    EXPECT_GT(quantaPerBit, 0u);
    EXPECT_EQ(moduleField(0x800410, 24), 500000u) << "requested bit rate";
    EXPECT_EQ(moduleField(0x800428, 24), actualBitRate) << "bit rate set up";

    ASSERT_EQ(zynDisconnect(), ZYN_OK);
    EXPECT_FALSE(chip.interfaceClaimed());
    EXPECT_TRUE(chip.boundToSerialDriver());
    std::uint32_t detail = 0;
    std::uint32_t value = 0;
    EXPECT_EQ(zynReadModeDataAlt(0x800405, 3, &detail, &value), ZYN_FAILED);
    EXPECT_EQ(detail, 2u);
}

TEST_F(ZynlinkOverUsb, PulledCableFailsTheSessionAndTheNextConnect) {
    ASSERT_EQ(zynConnect(), ZYN_OK);
    chip.unplug();
    std::uint32_t detail = 0;
    std::uint32_t value = 0;
    EXPECT_EQ(zynWriteModeDataAlt(0x800405, 3, 5, &detail), ZYN_FAILED);
    EXPECT_EQ(detail, 2u);
    EXPECT_EQ(zynReadModeDataAlt(0x800405, 3, &detail, &value), ZYN_FAILED);
    EXPECT_EQ(detail, 2u);
    EXPECT_EQ(zynDisconnect(), ZYN_FAILED);
    EXPECT_EQ(zynConnect(), ZYN_FAILED);
}

}  // namespace
