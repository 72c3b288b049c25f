#include <array>

#include <gmock/gmock.h>

#include "tests/zynlink/driver_fixture.h"

namespace zynlink_test {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;

using InterfaceExportsTest = DriverTest;

TEST_F(InterfaceExportsTest, InitializeClearsExactlyEightWords) {
    d2xx_double::setDeviceCount(0);
    std::array<std::uint16_t, 10> words{};
    words.fill(0xBEEF);

    EXPECT_EQ(zynInitializeInterface(words.data()), ZYN_OK);

    EXPECT_THAT(std::span(words).first(8), Each(0));
    EXPECT_EQ(words[8], 0xBEEF);
    EXPECT_EQ(words[9], 0xBEEF);
    EXPECT_TRUE(d2xx_double::calls().empty());
}

TEST_F(InterfaceExportsTest, VersionIsOnePointZero) {
    std::array<std::uint16_t, 3> version{7, 7, 7};

    EXPECT_EQ(zynGetDllVersion(version.data()), ZYN_OK);

    EXPECT_THAT(version, ElementsAre(1, 0, 7));
}

TEST_F(InterfaceExportsTest, UnsupportedFunctionsFailWithOrWithoutALink) {
    for (const bool linked : {false, true}) {
        if (linked) {
            connect();
        }
        const auto linkBefore = zynlink::linkState;

        EXPECT_EQ(zynCalibrateDacs(), ZYN_FAILED);
        EXPECT_EQ(zynUpdateFpgaFirmware(), ZYN_FAILED);

        EXPECT_TRUE(d2xx_double::calls().empty());
        EXPECT_EQ(zynlink::linkState.deviceHandle, linkBefore.deviceHandle);
        EXPECT_EQ(zynlink::linkState.lastUsbStatus, linkBefore.lastUsbStatus);
    }
}

TEST_F(InterfaceExportsTest, NullBlocksAreRefused) {
    EXPECT_EQ(zynInitializeInterface(nullptr), ZYN_FAILED);
    EXPECT_EQ(zynGetDllVersion(nullptr), ZYN_FAILED);
}

}  // namespace
}  // namespace zynlink_test
