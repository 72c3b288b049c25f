#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/d2xx/d2xx_double.h"
#include "tests/support/files/file_contents.h"
#include "tests/support/files/temp_directory.h"
#include "tests/support/module/wire_bytes.h"
#include "vantrel/log/log_writer.h"
#include "vantrel/native/error_code.h"
#include "vantrel/native/module_controller.h"
#include "vantrel/registers/register_names.h"
#include "zynlink/zynlink.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using d2xx_double::Function;

constexpr std::uint32_t kWriteCommand = 1;
constexpr std::uint32_t kReadCommand = 2;
constexpr std::uint32_t kSnapshot = 1;

using wire_test::Request;

std::vector<Request> requestsSent() {
    std::vector<Request> requests;
    for (const d2xx_double::Call& call : d2xx_double::callsOf(Function::write)) {
        requests.push_back(wire_test::decodeRequest(call.bytes).value_or(Request{}));
    }
    return requests;
}

void queueReadReply(std::uint32_t address, std::uint32_t countField, const std::vector<std::uint16_t>& data) {
    const std::vector<std::uint8_t> reply = wire_test::readReply(address, countField, kSnapshot, data);
    d2xx_double::queueReply(reply);
}

// A controller on an open link to the recording D2XX double, logging into a
// directory of its own.
class RegisterAccess : public testing::Test {
protected:
    void SetUp() override {
        savedLogPath_ = logFilePath();
        setLogFilePath(directory_.file("Vantrel.log"));
        d2xx_double::reset();
        ASSERT_EQ(zynConnect(), ZYN_OK);
        d2xx_double::clearCalls();
        errorCode = kNoError;
    }
    void TearDown() override {
        zynDisconnect();
        d2xx_double::reset();
        setLogFilePath(savedLogPath_);
        errorCode = kNoError;
    }

    std::string log() const { return test_support::fileContents(directory_.path() / "Vantrel.log"); }

    ModuleController controller_;
    std::uint32_t detail_ = 0;

private:
    test_support::TempDirectory directory_{"register-access"};
    std::string savedLogPath_;
};

TEST_F(RegisterAccess, WriteRegisterLogsTheFieldAndThenWritesIt) {
    controller_.writeRegister(reg::TriggerFsmControl, 0, 1, detail_);

    EXPECT_EQ(log(), "\t\t\t,Addr =8389184 ,\t NB: 4,\t val: 1\r\n");
    const std::vector<Request> sent = requestsSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, kWriteCommand);
    EXPECT_EQ(sent[0].address, 0x800240u);
    EXPECT_EQ(sent[0].count, 4u);
    EXPECT_EQ(sent[0].words, std::vector<std::uint16_t>{1});
    EXPECT_EQ(errorCode, kNoError);
}

TEST_F(RegisterAccess, InstanceOneLiesAtTheNextInstanceAddress) {
    controller_.writeRegister(reg::TriggerFsmControl, 1, 0, detail_);

    EXPECT_EQ(log(), "\t\t\t,Addr =8520256 ,\t NB: 4,\t val: 0\r\n");
    ASSERT_EQ(requestsSent().size(), 1u);
    EXPECT_EQ(requestsSent()[0].address, 0x820240u);
}

TEST_F(RegisterAccess, WriteBitsShowsTheValueUnsignedAndSendsItUnmasked) {
    EXPECT_EQ(controller_.writeBits(0x800405, 2, -1, detail_), ZYN_OK);

    EXPECT_EQ(log(), "\t\t\t,Addr =8389637 ,\t NB: 2,\t val: 4294967295\r\n");
    ASSERT_EQ(requestsSent().size(), 1u);
    EXPECT_EQ(requestsSent()[0].count, 2u);
    EXPECT_EQ(requestsSent()[0].words, std::vector<std::uint16_t>{0xFFFF});
}

struct WriteBitsText {
    std::int32_t address;
    std::int32_t bitCount;
    std::int32_t value;
    const char* line;

    friend void PrintTo(const WriteBitsText& c, std::ostream* os) {
        *os << c.address << ", " << c.bitCount << ", " << c.value;
    }
};

class WriteBitsLogText : public RegisterAccess, public testing::WithParamInterface<WriteBitsText> {};

// Address and bit count read as signed decimals, the value as the unsigned
// decimal of its 32 bits, whatever the driver then makes of them.
TEST_P(WriteBitsLogText, ShowsExtremeNumbersInFull) {
    const WriteBitsText& c = GetParam();
    controller_.writeBits(c.address, c.bitCount, c.value, detail_);
    EXPECT_EQ(log(), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Extremes, WriteBitsLogText,
    testing::Values(WriteBitsText{INT32_MIN, 0, INT32_MIN, "\t\t\t,Addr =-2147483648 ,\t NB: 0,\t val: 2147483648\r\n"},
                    WriteBitsText{INT32_MAX, 32, -1, "\t\t\t,Addr =2147483647 ,\t NB: 32,\t val: 4294967295\r\n"},
                    WriteBitsText{0, -1, INT32_MAX, "\t\t\t,Addr =0 ,\t NB: -1,\t val: 2147483647\r\n"},
                    WriteBitsText{0x800000, INT32_MIN, 0, "\t\t\t,Addr =8388608 ,\t NB: -2147483648,\t val: 0\r\n"}));

TEST_F(RegisterAccess, WriteRegisterWideSendsLowHalfThenHighHalfAfterItsSummary) {
    const std::int32_t status = controller_.writeRegisterWide(reg::TRMaskCanFrameDataMR, -2, 0x12345678, 0, detail_);

    EXPECT_EQ(status, ZYN_OK);
    EXPECT_EQ(log(),
              "TRMaskCanFrameDataMR ,Addr =8391080 , NB: 64 , LSB: 305419896 , MSB: -2\r\n"
              "\t\t\t,Addr =8391080 ,\t NB: 32,\t val: 305419896\r\n"
              "\t\t\t,Addr =8391112 ,\t NB: 32,\t val: 4294967294\r\n");
    const std::vector<Request> sent = requestsSent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].address, 0x8009A8u);
    EXPECT_EQ(sent[0].count, 32u);
    EXPECT_EQ(sent[0].value(), 0x12345678u);
    EXPECT_EQ(sent[1].address, 0x8009A8u + 32);
    EXPECT_EQ(sent[1].count, 32u);
    EXPECT_EQ(sent[1].value(), 0xFFFFFFFEu);
}

TEST_F(RegisterAccess, WriteRegister48SendsThirtyTwoThenSixteenBits) {
    const std::int32_t status = controller_.writeRegister48(reg::TRGEValueCanTimer0, -1, 0x1234, 0, detail_);

    EXPECT_EQ(status, ZYN_OK);
    EXPECT_EQ(log(),
              "TRGEValueCanTimer0 ,Addr =8389956 , NB: 48, LSB: -1, MSB: 4660\r\n"
              "\t\t\t,Addr =8389956 ,\t NB: 32,\t val: 4294967295\r\n"
              "\t\t\t,Addr =8389988 ,\t NB: 16,\t val: 4660\r\n");
    const std::vector<Request> sent = requestsSent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].address, 0x800544u);
    EXPECT_EQ(sent[0].count, 32u);
    EXPECT_EQ(sent[0].value(), 0xFFFFFFFFu);
    EXPECT_EQ(sent[1].address, 0x800564u);
    EXPECT_EQ(sent[1].count, 16u);
    EXPECT_EQ(sent[1].words, std::vector<std::uint16_t>{0x1234});
}

// The summary line of a two-part write: the register's name, the address of
// its instance, its width and the halves as signed decimals.
struct SummaryCase {
    const char* what;
    bool timer;  // writeRegister48 rather than writeRegisterWide
    module_map::Field named;
    std::int32_t first;   // msb of a wide write, lsb of a timer write
    std::int32_t second;  // lsb of a wide write, msb of a timer write
    std::int32_t instance;
    std::string summary;

    friend void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.what; }
};

class TwoPartWriteSummary : public RegisterAccess, public testing::WithParamInterface<SummaryCase> {};

TEST_P(TwoPartWriteSummary, ShowsNameAddressWidthAndHalves) {
    const SummaryCase& c = GetParam();
    if (c.timer) {
        controller_.writeRegister48(c.named, c.first, c.second, c.instance, detail_);
    } else {
        controller_.writeRegisterWide(c.named, c.first, c.second, c.instance, detail_);
    }
    EXPECT_EQ(log().substr(0, log().find("\r\n")), c.summary);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TwoPartWriteSummary,
    testing::Values(SummaryCase{"instance 1", true, reg::TRLEValueCanTimer1, 7, 8, 1,
                                "TRLEValueCanTimer1 ,Addr =8521220 , NB: 48, LSB: 7, MSB: 8"},
                    SummaryCase{"negative instance", false, reg::TRMaskCanFrameDataMR, 3, 4, -1,
                                "TRMaskCanFrameDataMR ,Addr =-128600 , NB: 64 , LSB: 4 , MSB: 3"},
                    SummaryCase{"extreme wide halves", false, reg::TRMaskCanFrameDataMR, INT32_MAX, INT32_MIN, 0,
                                "TRMaskCanFrameDataMR ,Addr =8391080 , NB: 64 , LSB: -2147483648 , MSB: 2147483647"},
                    SummaryCase{"extreme timer halves", true, reg::TRGEValueCanTimer0, INT32_MIN, -1, 0,
                                "TRGEValueCanTimer0 ,Addr =8389956 , NB: 48, LSB: -2147483648, MSB: -1"}));

TEST_F(RegisterAccess, FailedWriteRecordsErrorCodeAndIsStillLogged) {
    d2xx_double::failCall(Function::write, FT_IO_ERROR);

    EXPECT_EQ(controller_.writeBits(0x800240, 4, 3, detail_), ZYN_FAILED);
    EXPECT_EQ(errorCode, kWriteFailed);
    EXPECT_EQ(detail_, 2u);
    EXPECT_EQ(log(), "\t\t\t,Addr =8389184 ,\t NB: 4,\t val: 3\r\n");

    // A later successful write does not clear it.
    controller_.writeRegister(reg::TriggerFsmControl, 0, 1, detail_);
    EXPECT_EQ(errorCode, kWriteFailed);
}

TEST_F(RegisterAccess, WriteToAReadOnlyRegisterIsRefusedAndRecorded) {
    detail_ = 99;
    controller_.writeRegister(reg::HardwareRevMajor, 0, 1, detail_);

    EXPECT_EQ(errorCode, kWriteFailed);
    EXPECT_EQ(detail_, 0u);
    EXPECT_TRUE(requestsSent().empty());
    EXPECT_EQ(log(), "\t\t\t,Addr =16 ,\t NB: 16,\t val: 1\r\n");
}

struct HalfFailure {
    bool wide;            // writeRegisterWide, else writeRegister48
    int failingWrite;     // 0: first half, 1: second half
    std::int32_t status;  // the second half's status

    friend void PrintTo(const HalfFailure& c, std::ostream* os) {
        *os << (c.wide ? "writeRegisterWide" : "writeRegister48") << " failing half " << c.failingWrite;
    }
};

class TwoPartWriteFailure : public RegisterAccess, public testing::WithParamInterface<HalfFailure> {};

TEST_P(TwoPartWriteFailure, EitherHalfLeavesErrorCode13AndBothHalvesAreSent) {
    const HalfFailure& c = GetParam();
    d2xx_double::failCall(Function::write, FT_IO_ERROR, c.failingWrite);

    const std::int32_t status = c.wide ? controller_.writeRegisterWide(reg::TRGEValueLinFrameDataMR, 1, 2, 0, detail_)
                                       : controller_.writeRegister48(reg::TRLEValueCanTimer0, 1, 2, 0, detail_);

    EXPECT_EQ(status, c.status);
    EXPECT_EQ(errorCode, kWriteFailed);
    EXPECT_EQ(d2xx_double::callsOf(Function::write).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Halves, TwoPartWriteFailure,
                         testing::Values(HalfFailure{true, 0, ZYN_OK}, HalfFailure{true, 1, ZYN_FAILED},
                                         HalfFailure{false, 0, ZYN_OK}, HalfFailure{false, 1, ZYN_FAILED}));

TEST_F(RegisterAccess, ReadRegisterLogsTheValueAfterTheTransfer) {
    queueReadReply(0x30, 16, {0xBEEF});
    std::uint32_t value = 0;

    EXPECT_EQ(controller_.readRegister(reg::HardwareSerialNum, 0, detail_, value), ZYN_OK);

    EXPECT_EQ(value, 0xBEEFu);
    EXPECT_EQ(log(), "read,Addr =48 , NB: 16, val: 48879\r\n");
    const std::vector<Request> sent = requestsSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, kReadCommand);
    EXPECT_EQ(sent[0].address, 0x30u);
    EXPECT_EQ(sent[0].count, 16u);
}

TEST_F(RegisterAccess, ReadRegisterWideReadsThirtyTwoThenSixteenBitsOfATimer) {
    queueReadReply(0x470, 32, {0x5678, 0x1234});
    queueReadReply(0x490, 16, {0xABCD});
    std::uint32_t low = 0;
    std::uint32_t high = 0;

    EXPECT_EQ(controller_.readRegisterWide(reg::TInfoTimer0, 0, detail_, low, high), ZYN_OK);

    EXPECT_EQ(low, 0x12345678u);
    EXPECT_EQ(high, 0xABCDu);
    EXPECT_EQ(log(),
              "read,Addr =1136 , NB: 32, val: 305419896\r\n"
              "read,Addr =1168 , NB: 16, val: 43981\r\n");
    const std::vector<Request> sent = requestsSent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].address, 0x470u);
    EXPECT_EQ(sent[0].count, 32u);
    EXPECT_EQ(sent[1].address, 0x490u);
    EXPECT_EQ(sent[1].count, 16u);
}

TEST_F(RegisterAccess, FailedReadDeliversAndLogsZero) {
    std::uint32_t value = 77;  // no reply arrives: the read comes back short

    EXPECT_EQ(controller_.readRegister(reg::UsbConnectionGood, 0, detail_, value), ZYN_FAILED);

    EXPECT_EQ(value, 0u);
    EXPECT_EQ(detail_, 5u);
    EXPECT_EQ(log(), "read,Addr =256 , NB: 1, val: 0\r\n");
    EXPECT_EQ(errorCode, kNoError);  // reads never record a failure
}

TEST_F(RegisterAccess, FailedHalfOfAWideReadDeliversZeroForThatHalfOnly) {
    d2xx_double::failCall(Function::read, FT_IO_ERROR);
    queueReadReply(0x4B0 + 32, 16, {0x0042});
    std::uint32_t low = 11;
    std::uint32_t high = 22;

    // The high half arrived, but a timer value without its low half is none.
    EXPECT_EQ(controller_.readRegisterWide(reg::TInfoTimer1, 0, detail_, low, high), ZYN_FAILED);

    EXPECT_EQ(low, 0u);
    EXPECT_EQ(high, 0x42u);
    EXPECT_EQ(log(),
              "read,Addr =1200 , NB: 32, val: 0\r\n"
              "read,Addr =1232 , NB: 16, val: 66\r\n");
    EXPECT_EQ(errorCode, kNoError);
}

struct PackCase {
    std::array<std::int16_t, 8> bytes;
    std::uint32_t highWord;
    std::uint32_t lowWord;

    friend void PrintTo(const PackCase& c, std::ostream* os) {
        for (const std::int16_t element : c.bytes) {
            *os << element << ' ';
        }
    }
};

class PackDataBytes : public testing::TestWithParam<PackCase> {};

TEST_P(PackDataBytes, PlacesByteKAtBits8kOfItsWord) {
    std::int32_t high = 0;
    std::int32_t low = 0;
    ModuleController::packDataBytes(GetParam().bytes.data(), high, low);
    EXPECT_EQ(static_cast<std::uint32_t>(high), GetParam().highWord);
    EXPECT_EQ(static_cast<std::uint32_t>(low), GetParam().lowWord);
}

INSTANTIATE_TEST_SUITE_P(Elements, PackDataBytes,
                         testing::Values(PackCase{{1, 2, 3, 4, 5, 6, 7, 8}, 0x08070605, 0x04030201},
                                         PackCase{{255, 0, 128, 255, 0, 0, 0, 0}, 0x00000000, 0xFF8000FF},
                                         // A negative element's sign extension sets every higher bit of its word.
                                         PackCase{{-1, 2, 3, 4, 5, 6, 7, 8}, 0x08070605, 0xFFFFFFFF},
                                         PackCase{{1, 2, 3, 4, 5, -128, 7, 8}, 0xFFFF8005, 0x04030201},
                                         PackCase{{0, 0, 0, -1, 0, 0, 0, 0}, 0x00000000, 0xFF000000},
                                         // Bits above a byte spill into the next byte; above bit 31 they are lost.
                                         PackCase{{0x100, 0, 0, 0x7FFF, 0, 0, 0, 0}, 0x00000000, 0xFF000100}));

}  // namespace
}  // namespace vantrel
