#include <dirent.h>

#include <chrono>
#include <optional>
#include <thread>

#include "tests/ftd2xx/usb/usb_fixture.h"

namespace ftd2xx_test {
namespace {

using emulated_ftdi::ControlRequest;
using emulated_ftdi::EmulatedFtdiChip;
using namespace std::chrono_literals;
namespace vendor_request = emulated_ftdi::vendor_request;

constexpr std::uint16_t ftdiInterfaceA = 1;

std::size_t openFileDescriptors() {
    std::size_t count = 0;
    DIR* folder = ::opendir("/proc/self/fd");
    while (::readdir(folder) != nullptr) {
        ++count;
    }
    ::closedir(folder);
    return count;
}

// The emulation closes its end of a closed device's socket on its own
// thread, a moment later: count once the number holds still.
std::size_t settledFileDescriptors() {
    std::size_t count = openFileDescriptors();
    for (int same = 0, tries = 0; same < 3 && tries < 100; ++tries) {
        std::this_thread::sleep_for(10ms);
        const std::size_t now = openFileDescriptors();
        same = now == count ? same + 1 : 0;
        count = now;
    }
    return count;
}

bool sawRequest(const EmulatedFtdiChip& chip, std::uint8_t request, std::uint16_t value) {
    for (const ControlRequest& seen : chip.controlRequests()) {
        if (seen.requestType == vendor_request::requestTypeOut && seen.request == request && seen.value == value &&
            seen.index == ftdiInterfaceA) {
            return true;
        }
    }
    return false;
}

emulated_ftdi::ChipIdentity customProduct() {
    emulated_ftdi::ChipIdentity chip = emulated_ftdi::ft232h();
    chip.product = 0x7A8B;  // an id of FTDI's vendor block given to one product
    chip.serial = "ZYN00417";
    chip.address = 4;
    chip.port = 3;
    return chip;
}

TEST_F(Ftd2xxUsb, ListingCountsEveryFtdiDeviceTheFilterAdmits) {
    EXPECT_EQ(listedCount(), 0u) << "nothing attached";
    plug();
    EXPECT_EQ(listedCount(), 1u) << "FT232H";
    ::setenv(ftd2xx::kSimulatorVariable, "", 1);
    EXPECT_EQ(listedCount(), 1u) << "an empty simulator path means USB";
    ::unsetenv(ftd2xx::kSimulatorVariable);
    plug(emulated_ftdi::ft232r());
    plug(customProduct());

    struct Case {
        const char* filter;
        std::uint32_t count;
    };
    for (const Case& each : {
             Case{nullptr, 3},
             Case{"", 3},
             Case{"FT5ZYN01", 1},
             Case{"ZYN00417", 1},
             Case{"0403:6001", 1},
             Case{"0403:6014:FT5ZYN01", 1},
             Case{"0403:6014:A10KX7QB", 0},
             Case{"NOSUCHNO", 0},
             Case{"1234:6014", 0},
             Case{"0403:zz", 0},
             Case{"0403:6014:", 0},
             Case{"0403:6014:FT5ZYN01:x", 0},
         }) {
        if (each.filter == nullptr) {
            ::unsetenv(ftd2xx::kUsbDeviceVariable);
        } else {
            ::setenv(ftd2xx::kUsbDeviceVariable, each.filter, 1);
        }
        EXPECT_EQ(listedCount(), each.count) << (each.filter != nullptr ? each.filter : "(unset)");
    }
}

TEST_F(Ftd2xxUsb, ListingIsInPortOrderWhateverTheOrderOfPlugging) {
    EmulatedFtdiChip& custom = plug(customProduct());           // port 3
    EmulatedFtdiChip& adapter = plug(emulated_ftdi::ft232r());  // port 2
    EmulatedFtdiChip& module = plug();                          // port 1
    for (const EmulatedFtdiChip* expected : {&module, &adapter, &custom}) {
        const auto index = static_cast<int>(expected == &module ? 0 : expected == &adapter ? 1 : 2);
        ASSERT_EQ(FT_Open(index, &handle), FT_OK);
        EXPECT_TRUE(expected->interfaceClaimed()) << expected->identity().serial;
        ASSERT_EQ(FT_Close(handle), FT_OK);
        handle = nullptr;
    }
    EXPECT_EQ(FT_Open(3, &handle), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(handle, nullptr);
}

TEST_F(Ftd2xxUsb, FilterKeepsAnUnrelatedAdapterUntouched) {
    EmulatedFtdiChip& adapter = plug(emulated_ftdi::ft232r());
    EmulatedFtdiChip& module = plug();
    ::setenv(ftd2xx::kUsbDeviceVariable, "FT5ZYN01", 1);
    openDevice();
    EXPECT_TRUE(module.interfaceClaimed());
    EXPECT_FALSE(adapter.interfaceClaimed());
    EXPECT_TRUE(adapter.boundToSerialDriver());
}

TEST_F(Ftd2xxUsb, OpenSetsTheChipUpAndCloseGivesItBack) {
    EmulatedFtdiChip& chip = plug();
    ASSERT_TRUE(chip.boundToSerialDriver());
    openDevice();
    EXPECT_TRUE(chip.interfaceClaimed());
    EXPECT_FALSE(chip.boundToSerialDriver());
    EXPECT_EQ(chip.latencyTimer(), 2ms);
    // The receive purge empties what waits to go to the host, not what the
    // host has sent.
    EXPECT_TRUE(sawRequest(chip, vendor_request::reset, vendor_request::purgeToHost));
    EXPECT_FALSE(sawRequest(chip, vendor_request::reset, vendor_request::purgeFromHost));

    ASSERT_EQ(FT_Close(handle), FT_OK);
    handle = nullptr;
    EXPECT_FALSE(chip.interfaceClaimed());
    EXPECT_TRUE(chip.boundToSerialDriver()) << "the serial port comes back";
}

// FT_SetLatencyTimer reaches the chip as its latency request, within the
// range FTDI's D2XX takes; a value below it leaves the chip alone.
TEST_F(Ftd2xxUsb, LatencyTimerRequestReachesTheChipWithinItsRange) {
    EmulatedFtdiChip& chip = plug();
    openDevice();
    struct Case {
        UCHAR milliseconds;
        FT_STATUS status;
        std::chrono::milliseconds timer;
    };
    for (const Case& c : {Case{16, FT_OK, 16ms}, Case{255, FT_OK, 255ms}, Case{2, FT_OK, 2ms},
                          Case{1, FT_INVALID_PARAMETER, 2ms}, Case{0, FT_INVALID_PARAMETER, 2ms}}) {
        EXPECT_EQ(FT_SetLatencyTimer(handle, c.milliseconds), c.status) << int{c.milliseconds};
        EXPECT_EQ(chip.latencyTimer(), c.timer) << int{c.milliseconds};
    }
    EXPECT_TRUE(sawRequest(chip, vendor_request::setLatencyTimer, 255));
}

TEST_F(Ftd2xxUsb, ChipHeldByAnotherProgramIsListedButNotOpened) {
    EmulatedFtdiChip& chip = plug();
    chip.setHeldByAnotherProgram(true);
    EXPECT_EQ(listedCount(), 1u);
    EXPECT_EQ(FT_Open(0, &handle), FT_DEVICE_NOT_OPENED);
    EXPECT_EQ(handle, nullptr);
    chip.setHeldByAnotherProgram(false);
    openDevice();
    EXPECT_TRUE(chip.interfaceClaimed());
}

TEST_F(Ftd2xxUsb, ReceivePurgeDropsWhatWaitsInTheChipAndInTheStandIn) {
    EmulatedFtdiChip& chip = plug();
    openDevice(50);
    chip.send(pattern(700));
    ASSERT_EQ(readUpTo(10).size(), 10u);  // the rest waits in the stand-in
    chip.send(pattern(5));
    ASSERT_EQ(FT_Purge(handle, FT_PURGE_RX), FT_OK);
    EXPECT_EQ(chip.bytesWaitingForHost(), 0u);
    EXPECT_TRUE(readUpTo(1000).empty());
}

TEST_F(Ftd2xxUsb, OpenAndCloseLeaveNoFileDescriptorBehind) {
    EmulatedFtdiChip& chip = plug();
    // The first open starts what libusb keeps for the process.
    openDevice();
    ASSERT_EQ(FT_Close(handle), FT_OK);
    const std::size_t before = settledFileDescriptors();
    for (int cycle = 0; cycle < 100; ++cycle) {
        ASSERT_EQ(FT_Open(0, &handle), FT_OK) << cycle;
        ASSERT_EQ(FT_Close(handle), FT_OK) << cycle;
    }
    handle = nullptr;
    EXPECT_EQ(settledFileDescriptors(), before);
    EXPECT_FALSE(chip.interfaceClaimed());
}

TEST_F(Ftd2xxUsb, WritesArriveByteExact) {
    EmulatedFtdiChip& chip = plug();
    openDevice();
    std::vector<std::uint8_t> expected;
    for (const std::uint32_t size : {32u, 2084u, 10000u}) {
        std::vector<std::uint8_t> bytes = pattern(size, static_cast<std::uint8_t>(size));
        std::uint32_t written = 0;
        ASSERT_EQ(FT_Write(handle, bytes.data(), size, &written), FT_OK) << size;
        EXPECT_EQ(written, size);
        expected.insert(expected.end(), bytes.begin(), bytes.end());
    }
    EXPECT_EQ(chip.written(), expected);
}

TEST_F(Ftd2xxUsb, WriteThatTheChipDoesNotTakeEndsAtItsTimeout) {
    EmulatedFtdiChip& chip = plug();
    constexpr std::uint32_t timeoutMs = 100;
    openDevice(timeoutMs);
    chip.holdWrites(true);
    std::vector<std::uint8_t> bytes = pattern(32);
    std::uint32_t written = 0xFFFFFFFFu;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FT_Write(handle, bytes.data(), 32, &written), FT_OK);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds{timeoutMs});
    EXPECT_EQ(written, 0u);
    chip.holdWrites(false);
    EXPECT_TRUE(chip.written().empty()) << "the cancelled write never left";
    ASSERT_EQ(FT_Write(handle, bytes.data(), 32, &written), FT_OK);
    EXPECT_EQ(written, 32u);
    EXPECT_EQ(chip.written(), bytes);
}

TEST_F(Ftd2xxUsb, ReadsAreByteExactAroundPacketBoundaries) {
    for (const emulated_ftdi::ChipIdentity& identity : {emulated_ftdi::ft232h(), emulated_ftdi::ft232r()}) {
        EmulatedFtdiChip& chip = plug(identity);
        openDevice();
        for (const std::uint32_t size : {1u, 509u, 510u, 511u, 1020u, 4080u, 4096u, 10000u}) {
            const std::vector<std::uint8_t> sent = pattern(size, static_cast<std::uint8_t>(size));
            chip.send(sent);
            EXPECT_EQ(readUpTo(size), sent) << identity.productName << ", " << size << " bytes";
        }
        closeDevice();
        chip.unplug();
    }
}

TEST_F(Ftd2xxUsb, EmptyReadEndsAtItsTimeoutWithNothing) {
    EmulatedFtdiChip& chip = plug();
    constexpr std::uint32_t timeoutMs = 100;
    openDevice(timeoutMs);
    for (const bool silent : {false, true}) {
        chip.setSilent(silent);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(readUpTo(64).empty()) << "silent " << silent;
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_GE(took, std::chrono::milliseconds{timeoutMs}) << "silent " << silent;
        EXPECT_LT(took, 10 * std::chrono::milliseconds{timeoutMs}) << "silent " << silent;
    }
}

TEST_F(Ftd2xxUsb, ReadReturnsWhatArrivedAndKeepsTheRestForTheNextRead) {
    EmulatedFtdiChip& chip = plug();
    openDevice(100);
    const std::vector<std::uint8_t> sent = pattern(1500);
    chip.send(std::span{sent}.first(100));
    EXPECT_EQ(readUpTo(200), std::vector(sent.begin(), sent.begin() + 100)) << "partial read";

    chip.send(std::span{sent}.subspan(100));
    std::vector<std::uint8_t> got = readUpTo(1000);
    const std::vector<std::uint8_t> rest = readUpTo(1000);
    got.insert(got.end(), rest.begin(), rest.end());
    EXPECT_EQ(got, std::vector(sent.begin() + 100, sent.end()));
}

// Two whole packets of data and then nothing: the bulk transfer that holds
// them ends at the read's timeout, and its data must still be delivered.
TEST_F(Ftd2xxUsb, BytesInATransferThatTimedOutAreDelivered) {
    EmulatedFtdiChip& chip = plug();
    openDevice(100);
    chip.setSilent(true);
    const std::vector<std::uint8_t> sent = pattern(1020);
    chip.send(sent);
    EXPECT_EQ(readUpTo(2000), sent);
}

// Data sent at any moment around a read's timeout ends up in that read or the
// next one, whole and in order.
TEST_F(Ftd2xxUsb, BytesArrivingJustBeforeTheTimeoutAreNeverLost) {
    EmulatedFtdiChip& chip = plug();
    constexpr std::uint32_t timeoutMs = 30;
    openDevice(timeoutMs);
    for (int round = 0; round < 12; ++round) {
        const std::vector<std::uint8_t> sent =
            pattern(1020 + static_cast<std::size_t>(round) * 300, static_cast<std::uint8_t>(round));
        std::thread sender{[&] {
            std::this_thread::sleep_for(std::chrono::milliseconds{timeoutMs - 6} + std::chrono::milliseconds{round});
            chip.send(sent);
        }};
        std::vector<std::uint8_t> got = readUpTo(20000);
        sender.join();
        const std::vector<std::uint8_t> next = readUpTo(20000);
        got.insert(got.end(), next.begin(), next.end());
        EXPECT_EQ(got, sent) << "round " << round;
    }
}

TEST_F(Ftd2xxUsb, UnpluggedChipFailsEveryLaterCallAndIsNoLongerListed) {
    EmulatedFtdiChip& chip = plug();
    openDevice(2000);
    // A read waiting for data when the cable is pulled ends at once.
    std::optional<FT_STATUS> waiting;
    std::thread reader{[&] {
        std::uint8_t buffer[64];
        std::uint32_t received = 0;
        waiting = FT_Read(handle, buffer, sizeof buffer, &received);
    }};
    std::this_thread::sleep_for(50ms);
    const auto pulledAt = std::chrono::steady_clock::now();
    chip.unplug();
    reader.join();
    EXPECT_LT(std::chrono::steady_clock::now() - pulledAt, 1s);
    ASSERT_TRUE(waiting.has_value());
    EXPECT_NE(*waiting, FT_OK);

    std::uint8_t buffer[32]{};
    std::uint32_t count = 0;
    EXPECT_NE(FT_Write(handle, buffer, sizeof buffer, &count), FT_OK);
    EXPECT_NE(FT_Read(handle, buffer, sizeof buffer, &count), FT_OK);
    EXPECT_NE(FT_Purge(handle, FT_PURGE_RX), FT_OK);
    EXPECT_NE(FT_SetTimeouts(handle, 300, 300), FT_OK);
    EXPECT_NE(FT_SetLatencyTimer(handle, 2), FT_OK);
    EXPECT_NE(FT_Close(handle), FT_OK);
    handle = nullptr;
    EXPECT_EQ(listedCount(), 0u);
    EXPECT_EQ(FT_Open(0, &handle), FT_DEVICE_NOT_FOUND);
}

}  // namespace
}  // namespace ftd2xx_test
