// main of the test programs that run against emulated USB devices: they
// restart themselves under umockdev first.
#include <gtest/gtest.h>

#include "tests/support/emulated_ftdi/usb_testbed.h"

int main(int argc, char** argv) {
    emulated_ftdi::runUnderUsbEmulation(argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
