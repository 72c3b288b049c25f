#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "d2xx/d2xx.h"
#include "simulator_fixture.h"

namespace ftd2xx_test {
namespace {

// Every call that takes a handle, as one signature.
std::vector<std::pair<const char*, std::function<FT_STATUS(FT_HANDLE)>>> handleCalls() {
    static std::uint8_t buffer[4]{};
    static std::uint32_t count = 0;
    return {
        {"FT_SetTimeouts", [](FT_HANDLE h) { return FT_SetTimeouts(h, 10, 10); }},
        {"FT_Purge", [](FT_HANDLE h) { return FT_Purge(h, FT_PURGE_RX); }},
        {"FT_Write", [](FT_HANDLE h) { return FT_Write(h, buffer, sizeof buffer, &count); }},
        {"FT_Read", [](FT_HANDLE h) { return FT_Read(h, buffer, sizeof buffer, &count); }},
        {"FT_Close", [](FT_HANDLE h) { return FT_Close(h); }},
    };
}

TEST_F(Ftd2xxSimulator, UnknownAndClosedHandlesAreRefused) {
    openDevice();
    FT_HANDLE closed = handle;
    ASSERT_EQ(FT_Close(closed), FT_OK);
    handle = nullptr;
    int notADevice = 0;

    for (const FT_HANDLE refused : {closed, FT_HANDLE{nullptr}, static_cast<FT_HANDLE>(&notADevice)}) {
        for (const auto& [name, call] : handleCalls()) {
            EXPECT_EQ(call(refused), FT_INVALID_HANDLE) << name;
        }
    }
}

TEST_F(Ftd2xxSimulator, NullPointersAndUnknownOptionsAreRefused) {
    openDevice();
    std::uint8_t buffer[4]{};
    std::uint32_t count = 0;
    EXPECT_EQ(FT_ListDevices(nullptr, nullptr, FT_LIST_NUMBER_ONLY), FT_INVALID_PARAMETER);
    EXPECT_EQ(FT_ListDevices(&count, nullptr, FT_LIST_ALL), FT_INVALID_PARAMETER);
    EXPECT_EQ(FT_Open(0, nullptr), FT_INVALID_PARAMETER);
    EXPECT_EQ(FT_Write(handle, nullptr, sizeof buffer, &count), FT_INVALID_PARAMETER);
    EXPECT_EQ(FT_Write(handle, buffer, sizeof buffer, nullptr), FT_INVALID_PARAMETER);
    EXPECT_EQ(FT_Read(handle, nullptr, sizeof buffer, &count), FT_INVALID_PARAMETER);
    EXPECT_EQ(FT_Read(handle, buffer, sizeof buffer, nullptr), FT_INVALID_PARAMETER);
    for (const std::uint32_t mask : {0u, 4u, FT_PURGE_RX | 8u}) {
        EXPECT_EQ(FT_Purge(handle, mask), FT_INVALID_PARAMETER) << mask;
    }

    // The refused calls lost nothing: the device still carries bytes.
    sendAll(module.get(), {0x42});
    ASSERT_EQ(FT_SetTimeouts(handle, 300, 300), FT_OK);
    ASSERT_EQ(FT_Read(handle, buffer, 1, &count), FT_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(buffer[0], 0x42);
}

}  // namespace
}  // namespace ftd2xx_test
