#include <gmock/gmock.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/files/file_contents.h"
#include "tests/support/files/temp_directory.h"

namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

// What the scenario program writes to standard error.
std::string scenarioOutput(bool debug) {
    const test_support::TempDirectory folder{"usb-diagnostics"};
    const std::string output = folder.file("stderr");
    const std::string command =
        std::string{"ZYN_DEBUG="} + (debug ? "1" : "0") + " '" + USB_DIAGNOSTICS_SCENARIO + "' 2>'" + output + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return test_support::fileContents(output);
}

TEST(Ftd2xxUsbDiagnostics, GoToStandardErrorOnlyWhenAsked) {
    EXPECT_THAT(scenarioOutput(true),
                AllOf(HasSubstr("libftd2xx: transport: USB"),
                      HasSubstr("libftd2xx: usb: found 0403:6014 serial FT5ZYN01 at bus 1 port 1\n"),
                      HasSubstr("libftd2xx: usb: skipped 0403:6001 serial A10KX7QB at bus 1 port 2: "
                                "not ZYN_USB_DEVICE=0403:6014\n"),
                      Not(HasSubstr("found 0403:6001")), HasSubstr("libftd2xx: usb: listed 1 device\n"),
                      HasSubstr("libftd2xx: usb: cannot open 0403:6014 serial FT5ZYN01 at bus 1 port 1: "
                                "unable to claim usb device"),
                      HasSubstr("libftd2xx: usb: opened 0403:6014 serial FT5ZYN01 at bus 1 port 1\n"),
                      HasSubstr("failed: No such device (it may have been disconnected)\n"),
                      HasSubstr("libftd2xx: usb: ZYN_USB_DEVICE=0403:x: vendor and product are hexadecimal")));
    EXPECT_EQ(scenarioOutput(false), "");
}

}  // namespace
