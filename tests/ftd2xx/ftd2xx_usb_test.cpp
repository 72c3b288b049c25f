#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "d2xx/d2xx.h"
#include "ftd2xx/transport_selection.h"
#include "ftd2xx/usb/ftdi_transport.h"

namespace {

// Without the USB device tree (as in a container) libusb cannot start.
bool usbIsAbsent() { return !std::filesystem::exists("/dev/bus/usb"); }

TEST(Ftd2xxUsb, ListsWhatIsAttachedAndRefusesIndexesBeyondIt) {
    ftd2xx::FtdiTransport usb;
    const ftd2xx::DeviceCount found = usb.countDevices();
    EXPECT_EQ(found.status, FT_OK);
    if (usbIsAbsent()) {
        EXPECT_EQ(found.count, 0u);
    }
    const ftd2xx::OpenedDevice opened = usb.open(found.count);
    EXPECT_EQ(opened.status, FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(opened.device, nullptr);
}

TEST(Ftd2xxUsb, UseUsbWhenNoSimulatorIsNamed) {
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        if (value == nullptr) {
            ::unsetenv(ftd2xx::simulatorVariable);
        } else {
            ::setenv(ftd2xx::simulatorVariable, value, 1);
        }
        std::uint32_t count = 0xFFFFFFFFu;
        ASSERT_EQ(FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
        if (usbIsAbsent()) {
            EXPECT_EQ(count, 0u);
        }
        FT_HANDLE handle = nullptr;
        EXPECT_EQ(FT_Open(static_cast<int>(count), &handle), FT_DEVICE_NOT_FOUND);
        EXPECT_EQ(handle, nullptr);
    }
    ::unsetenv(ftd2xx::simulatorVariable);
}

}  // namespace
