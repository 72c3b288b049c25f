// Tests of the stand-in's USB transport against emulated FTDI chips: the
// real libusb and libftdi1 under umockdev's faked /sys and /dev.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <list>
#include <vector>

#include "d2xx/d2xx.h"
#include "ftd2xx/transport_selection.h"
#include "ftd2xx/usb/device_filter.h"
#include "tests/support/emulated_ftdi/emulated_ftdi_chip.h"

namespace ftd2xx_test {

class Ftd2xxUsb : public testing::Test {
protected:
    Ftd2xxUsb() {
        ::unsetenv(ftd2xx::kSimulatorVariable);
        ::unsetenv(ftd2xx::kUsbDeviceVariable);
    }

    ~Ftd2xxUsb() override {
        if (handle != nullptr) {
            FT_Close(handle);
        }
        ::unsetenv(ftd2xx::kUsbDeviceVariable);
    }

    static std::uint32_t listedCount() {
        std::uint32_t count = 0xFFFFFFFFu;
        EXPECT_EQ(FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
        return count;
    }

    // Opens device 0 as the driver does, with these timeouts.
    void openDevice(std::uint32_t timeoutMs = 300) {
        ASSERT_EQ(FT_Open(0, &handle), FT_OK);
        ASSERT_EQ(FT_SetTimeouts(handle, timeoutMs, timeoutMs), FT_OK);
        ASSERT_EQ(FT_Purge(handle, FT_PURGE_RX), FT_OK);
    }

    // Reads up to count bytes; the status must be FT_OK.
    std::vector<std::uint8_t> readUpTo(std::uint32_t count) {
        std::vector<std::uint8_t> bytes(count);
        std::uint32_t received = 0xFFFFFFFFu;
        EXPECT_EQ(FT_Read(handle, bytes.data(), count, &received), FT_OK);
        bytes.resize(std::min(received, count));
        return bytes;
    }

    // A pattern that shows a lost, doubled or moved byte.
    static std::vector<std::uint8_t> pattern(std::size_t count, std::uint8_t first = 0) {
        std::vector<std::uint8_t> bytes(count);
        for (std::size_t i = 0; i < count; ++i) {
            bytes[i] = static_cast<std::uint8_t>(first + i * 7 + i / 251);
        }
        return bytes;
    }

    // Plugs a chip in; it stays until the test ends, closed after the handle.
    emulated_ftdi::EmulatedFtdiChip& plug(emulated_ftdi::ChipIdentity identity = emulated_ftdi::ft232h()) {
        return chips.emplace_back(testbed, std::move(identity));
    }

    void closeDevice() {
        ASSERT_EQ(FT_Close(handle), FT_OK);
        handle = nullptr;
    }

    emulated_ftdi::UsbTestbed testbed;
    std::list<emulated_ftdi::EmulatedFtdiChip> chips;
    FT_HANDLE handle = nullptr;
};

}  // namespace ftd2xx_test
