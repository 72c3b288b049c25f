#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "d2xx/d2xx.h"
#include "ftd2xx/handle_table.h"
#include "tests/ftd2xx/simulator/simulator_fixture.h"

namespace ftd2xx_test {
namespace {

// Every call that takes a handle, as one signature.
std::vector<std::pair<const char*, std::function<FT_STATUS(FT_HANDLE)>>> handleCalls() {
    // Static, so that the captureless lambdas below can use them after this function has returned.
    static std::uint8_t buffer[4]{};
    static std::uint32_t count = 0;
    return {
        {"FT_SetTimeouts", [](FT_HANDLE h) { return FT_SetTimeouts(h, 10, 10); }},
        {"FT_SetLatencyTimer", [](FT_HANDLE h) { return FT_SetLatencyTimer(h, 2); }},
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
    // Its address is a non-null pointer that the handle table never gave out.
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
    // 0 selects nothing, 4 is no purge bit, and the last mask shows that a known bit does not
    // excuse an unknown one beside it.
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

// What a gated device's calls saw; it outlives the device, which the table
// frees once the handle is closed.
struct GateRecord {
    // A promise can be fulfilled only once, so each record serves a single gated read.
    std::promise<void> readStarted;
    std::promise<void> letReadEnd;
    std::atomic<bool> reading{false};
    std::atomic<bool> closed{false};
    std::atomic<bool> closedDuringRead{false};
};

// A device whose read lasts until the test lets it end.
class GatedDevice final : public ftd2xx::Device {
public:
    explicit GatedDevice(GateRecord& record) : record_(record) {}

    FT_STATUS setTimeouts(ftd2xx::Timeouts) override { return FT_OK; }
    FT_STATUS purgeReceive() override { return FT_OK; }
    FT_STATUS purgeTransmit() override { return FT_OK; }
    FT_STATUS write(std::span<const std::uint8_t>, std::uint32_t& written) override {
        written = 0;
        return FT_OK;
    }
    FT_STATUS read(std::span<std::uint8_t>, std::uint32_t& received) override {
        received = 0;
        // A read that arrives after the close returns here instead of blocking on the gate.
        if (record_.closed) {
            return FT_INVALID_HANDLE;
        }
        // Set before the promise, so that the flag is already true when the test wakes up and
        // starts the close.
        record_.reading = true;
        record_.readStarted.set_value();
        record_.letReadEnd.get_future().wait();
        record_.reading = false;
        return FT_OK;
    }
    FT_STATUS close() override {
        // Sampled before the device is marked closed: true here means that the close overtook a
        // read.
        record_.closedDuringRead = record_.reading.load();
        record_.closed = true;
        return FT_OK;
    }

private:
    GateRecord& record_;
};

TEST(Ftd2xxHandles, CloseWaitsForTheReadRunningOnTheDevice) {
    GateRecord record;
    // The table takes ownership of the device, which keeps only a reference to the record, so the
    // record is declared first.
    FT_HANDLE handle = ftd2xx::openDevices().add(std::make_unique<GatedDevice>(record));
    auto started = record.readStarted.get_future();

    std::uint8_t buffer[4]{};
    std::uint32_t count = 0;
    auto reading = std::async(std::launch::async, [&] { return FT_Read(handle, buffer, sizeof buffer, &count); });
    // Without this wait the close could run first, and the read would find no device to block on.
    started.wait();
    auto closing = std::async(std::launch::async, [&] { return FT_Close(handle); });

    // The handle is refused at once; the close itself waits for the read.
    EXPECT_EQ(closing.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    // The gated device itself answers a purge with FT_OK, so this refusal comes from the handle
    // lookup, while the read is still held.
    EXPECT_EQ(FT_Purge(handle, FT_PURGE_RX), FT_INVALID_HANDLE);
    record.letReadEnd.set_value();
    EXPECT_EQ(reading.get(), FT_OK);
    EXPECT_EQ(closing.get(), FT_OK);
    EXPECT_TRUE(record.closed);
    EXPECT_FALSE(record.closedDuringRead);
}

}  // namespace
}  // namespace ftd2xx_test
