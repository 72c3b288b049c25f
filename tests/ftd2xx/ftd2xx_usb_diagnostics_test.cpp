#include <gmock/gmock.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "usb_fixture.h"

namespace ftd2xx_test {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

// A session that meets each event once: listing (with a second device the
// filter leaves out), open, a pulled cable, close. It runs in a child
// process, since the stand-in reads ZYN_DEBUG once per process; disabled, so
// that it runs only there.
TEST_F(Ftd2xxUsb, DISABLED_DiagnosticsScenario) {
    emulated_ftdi::EmulatedFtdiChip& chip = plug();
    plug(emulated_ftdi::ft232r());
    ::setenv(ftd2xx::usbDeviceVariable, "0403:6014", 1);
    ASSERT_EQ(listedCount(), 1u);
    openDevice();
    chip.unplug();
    std::uint8_t buffer[8];
    std::uint32_t count = 0;
    EXPECT_NE(FT_Read(handle, buffer, sizeof buffer, &count), FT_OK);
    EXPECT_NE(FT_Close(handle), FT_OK);
    handle = nullptr;
    ::setenv(ftd2xx::usbDeviceVariable, "0403:x", 1);
    EXPECT_EQ(listedCount(), 0u);
}

std::string scenarioOutput(bool debug) {
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::filesystem::path output =
        std::filesystem::temp_directory_path() / ("usb-diagnostics-" + std::to_string(::getpid()));
    const std::string command = std::string{"env -u UMOCKDEV_DIR ZYN_DEBUG="} + (debug ? "1" : "0") + " '" +
                                program + "' --gtest_also_run_disabled_tests" +
                                " --gtest_filter=Ftd2xxUsb.DISABLED_DiagnosticsScenario 2>'" + output.string() +
                                "' >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::stringstream text;
    text << std::ifstream{output}.rdbuf();
    std::filesystem::remove(output);
    return text.str();
}

TEST(Ftd2xxUsbDiagnostics, DiagnosticsGoToStandardErrorOnlyWhenAsked) {
    const std::string lines = scenarioOutput(true);
    EXPECT_THAT(lines, AllOf(HasSubstr("libftd2xx: transport: USB"),
                             HasSubstr("libftd2xx: usb: found 0403:6014 serial FT5ZYN01 at bus 1 port 1\n"),
                             HasSubstr("libftd2xx: usb: listed 1 device\n"),
                             HasSubstr("libftd2xx: usb: opened 0403:6014 serial FT5ZYN01 at bus 1 port 1\n"),
                             HasSubstr("No such device (it may have been disconnected)"),
                             HasSubstr("libftd2xx: usb: skipped 0403:6001 serial A10KX7QB at bus 1 port 2: "
                                       "not ZYN_USB_DEVICE=0403:6014\n"),
                             Not(HasSubstr("found 0403:6001")),
                             HasSubstr("libftd2xx: usb: ZYN_USB_DEVICE=0403:x: vendor and product are hexadecimal")));
    EXPECT_EQ(scenarioOutput(false), "");
}

}  // namespace
}  // namespace ftd2xx_test
