// One run that meets each event of the stand-in's diagnostics once: listing
// (with a second device the filter leaves out), an open refused as busy,
// open, a pulled cable, close, a malformed filter. The diagnostics test runs
// it with and without ZYN_DEBUG, which the stand-in reads once per process.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "d2xx/d2xx.h"
#include "ftd2xx/transport_selection.h"
#include "ftd2xx/usb/device_filter.h"
#include "tests/support/emulated_ftdi/emulated_ftdi_chip.h"

namespace {

int fail(const char* step) {
    std::fprintf(stderr, "scenario: %s did not go as planned\n", step);
    return EXIT_FAILURE;
}

}  // namespace

int main(int, char** argv) {
    emulated_ftdi::runUnderUsbEmulation(argv);
    ::unsetenv(ftd2xx::kSimulatorVariable);
    emulated_ftdi::UsbTestbed testbed;
    emulated_ftdi::EmulatedFtdiChip module{testbed};
    emulated_ftdi::EmulatedFtdiChip adapter{testbed, emulated_ftdi::ft232r()};

    ::setenv(ftd2xx::kUsbDeviceVariable, "0403:6014", 1);
    std::uint32_t count = 0;
    if (FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY) != FT_OK || count != 1) {
        return fail("listing");
    }
    FT_HANDLE handle = nullptr;
    module.setHeldByAnotherProgram(true);
    if (FT_Open(0, &handle) == FT_OK) {
        return fail("the busy open");
    }
    module.setHeldByAnotherProgram(false);
    if (FT_Open(0, &handle) != FT_OK) {
        return fail("open");
    }
    module.unplug();
    std::uint8_t buffer[8];
    if (FT_Read(handle, buffer, sizeof buffer, &count) == FT_OK || FT_Close(handle) == FT_OK) {
        return fail("the pulled cable");
    }
    ::setenv(ftd2xx::kUsbDeviceVariable, "0403:x", 1);
    if (FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY) != FT_OK || count != 0) {
        return fail("the malformed filter");
    }
    return EXIT_SUCCESS;
}
