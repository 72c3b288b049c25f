// Register access of the controller: every field moved to or from the module,
// each logged as one plain line, a failed write recorded in errorCode.
#include <string_view>

#include "module_map/instances.h"
#include "vantrel/log/log_text.h"
#include "vantrel/log/log_texts.h"
#include "vantrel/log/log_writer.h"
#include "vantrel/native/error_code.h"
#include "vantrel/native/module_controller.h"
#include "zynlink/zynlink.h"

namespace vantrel {
namespace {

// A driver transfer moves at most 32 bits; wider registers go in two parts,
// the second one 32 bits further up.
constexpr std::int32_t kFirstPartBits = 32;
constexpr std::int32_t kSecondPartOffset = 32;
constexpr std::int32_t kTimerHighPartBits = 16;  // a 48-bit register's upper part

constexpr std::size_t kPackedBytesPerWord = 4;
constexpr std::uint32_t kBitsPerByte = 8;

// Instance n of a register, as the register map composes it from the name:
// the instance bits ORed into the base address in the module's 32-bit
// arithmetic, so that negative and large instance numbers wrap alike.
std::int32_t instanceAddress(const module_map::Field& named, std::int32_t instance) {
    return static_cast<std::int32_t>(module_map::instanceAddress(named.address, static_cast<std::uint32_t>(instance)));
}

// Every register is at most 64 bits wide.
std::int32_t widthOf(const module_map::Field& named) {
    return static_cast<std::int32_t>(named.width);
}

// address + 32 in the module's 32-bit address arithmetic, wrapping instead
// of overflowing.
std::int32_t secondPartAddress(std::int32_t address) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(address) +
                                     static_cast<std::uint32_t>(kSecondPartOffset));
}

std::int32_t readField(std::int32_t address, std::int32_t bitCount, std::uint32_t& detail, std::uint32_t& value) {
    // The driver delivers a value only on success; a failed read shows as 0.
    value = 0;
    const std::int32_t status =
        zynReadModeDataAlt(static_cast<std::uint32_t>(address), static_cast<std::uint32_t>(bitCount), &detail, &value);
    if (status != ZYN_OK) {
        value = 0;
    }
    return status;
}

void logRead(std::int32_t address, std::int32_t bitCount, std::uint32_t value) {
    LogText line;
    logPlainLine(line.append(kReadAddress, address, kReadCount, bitCount, kReadValue, value));
}

// One part of a two-part register write: its value and its width in bits.
struct RegisterPart {
    std::int32_t value;
    std::int32_t bitCount;
};

// The labels before the two values in a two-part write's summary line; the
// wide registers' and the timers' lines space them differently.
struct SummaryLabels {
    std::string_view low;
    std::string_view high;
};

constexpr SummaryLabels kWideLabels{kWideLow, kWideHigh};
constexpr SummaryLabels kTimerLabels{kTimerLow, kTimerHigh};

// A register wider than one transfer: a summary line, then the lower part at
// the register's address and the upper part 32 bits further up. writeBits
// records a failure of either part in errorCode; the upper part's status is
// returned.
std::int32_t writeTwoParts(ModuleController& controller, const module_map::Field& named, std::int32_t instance,
                           RegisterPart low, RegisterPart high, const SummaryLabels& labels, std::uint32_t& detail) {
    const std::int32_t address = instanceAddress(named, instance);
    LogText summary;
    logPlainLine(summary.append(named.name, kSummaryAddress, address, kSummaryCount, widthOf(named), labels.low,
                                low.value, labels.high, high.value));
    controller.writeBits(address, low.bitCount, low.value, detail);
    return controller.writeBits(secondPartAddress(address), high.bitCount, high.value, detail);
}

// Byte k of a four-byte group into bits 8k to 8k + 7. Each element is
// sign-extended to 32 bits first, so a negative one sets every higher bit.
std::int32_t packWord(const std::int16_t* bytes) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < kPackedBytesPerWord; ++k) {
        const auto extended = static_cast<std::uint32_t>(static_cast<std::int32_t>(bytes[k]));
        word |= extended << (kBitsPerByte * static_cast<std::uint32_t>(k));
    }
    return static_cast<std::int32_t>(word);
}

}  // namespace

std::int32_t ModuleController::writeBits(std::int32_t address, std::int32_t bitCount, std::int32_t value,
                                         std::uint32_t& detail) {
    LogText line;
    logPlainLine(line.append(kWriteBitsAddress, address, kWriteBitsCount, bitCount, kWriteBitsValue,
                             static_cast<std::uint32_t>(value)));
    const std::int32_t status =
        zynWriteModeDataAlt(static_cast<std::uint32_t>(address), static_cast<std::uint32_t>(bitCount),
                            static_cast<std::uint32_t>(value), &detail);
    if (status != ZYN_OK) {
        errorCode = kWriteFailed;
    }
    return status;
}

void ModuleController::writeRegister(const module_map::Field& named, std::int32_t instance, std::int32_t value,
                                     std::uint32_t& detail) {
    writeBits(instanceAddress(named, instance), widthOf(named), value, detail);
}

std::int32_t ModuleController::writeRegisterWide(const module_map::Field& named, std::int32_t msbValue,
                                                 std::int32_t lsbValue, std::int32_t instance, std::uint32_t& detail) {
    const std::int32_t half = widthOf(named) / 2;
    return writeTwoParts(*this, named, instance, {lsbValue, half}, {msbValue, half}, kWideLabels, detail);
}

std::int32_t ModuleController::writeRegister48(const module_map::Field& named, std::int32_t lsbValue,
                                               std::int32_t msbValue, std::int32_t instance, std::uint32_t& detail) {
    return writeTwoParts(*this, named, instance, {lsbValue, kFirstPartBits}, {msbValue, kTimerHighPartBits},
                         kTimerLabels, detail);
}

std::int32_t ModuleController::readRegister(const module_map::Field& named, std::int32_t instance,
                                            std::uint32_t& detail, std::uint32_t& value) {
    const std::int32_t address = instanceAddress(named, instance);
    const std::int32_t width = widthOf(named);
    const std::int32_t status = readField(address, width, detail, value);
    logRead(address, width, value);
    return status;
}

std::int32_t ModuleController::readRegisterWide(const module_map::Field& named, std::int32_t instance,
                                                std::uint32_t& detail, std::uint32_t& lowValue,
                                                std::uint32_t& highValue) {
    const std::int32_t address = instanceAddress(named, instance);
    const std::int32_t highAddress = secondPartAddress(address);
    const std::int32_t lowStatus = readField(address, kFirstPartBits, detail, lowValue);
    const std::int32_t highStatus = readField(highAddress, kTimerHighPartBits, detail, highValue);
    logRead(address, kFirstPartBits, lowValue);
    logRead(highAddress, kTimerHighPartBits, highValue);
    // A value with either half missing is no value: report the failure of
    // either transfer, the second one's status when both failed.
    return highStatus != ZYN_OK ? highStatus : lowStatus;
}

void ModuleController::packDataBytes(const std::int16_t* bytes, std::int32_t& highWord, std::int32_t& lowWord) {
    if (bytes == nullptr) {
        highWord = 0;
        lowWord = 0;
        return;
    }
    lowWord = packWord(bytes);
    highWord = packWord(bytes + kPackedBytesPerWord);
}

}  // namespace vantrel
