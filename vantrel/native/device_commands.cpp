// The short commands of the Java side: run control of the CAN and LIN trigger
// state machines, the bus-clocking query, and the read-outs.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "vantrel/native/clocking_wait.h"
#include "vantrel/native/module_controller.h"
#include "vantrel/native/module_session.h"
#include "module_map/run_control.h"
#include "vantrel/registers/field_write.h"
#include "vantrel/registers/register_names.h"
#include "zynlink/zynlink.h"

namespace vantrel {

namespace {

constexpr auto kFsmStop = static_cast<std::int32_t>(module_map::run_control::kMachineStop);
constexpr auto kFsmStart = static_cast<std::int32_t>(module_map::run_control::kMachineStart);
// Every run-control and read-out register is the one of instance 0.
constexpr std::int32_t kInstance = 0;
// The result of a read-out that could not be made.
constexpr std::int32_t kReadFailed = -1;
constexpr std::int64_t kWideReadFailed = -1;
constexpr std::int64_t kNoTimerCounter = 0;
constexpr std::int32_t kBypassNone = 0;
constexpr int kHighWordShift = 32;

enum class ReadWidth { word, timer48 };

struct Readout {
    std::int32_t selector;
    module_map::Field registerName;
    ReadWidth width;
};

constexpr std::array kTimerCounterReadouts{
    Readout{14, reg::TInfoTimer0, ReadWidth::timer48},
    Readout{15, reg::TInfoTimer1, ReadWidth::timer48},
    Readout{16, reg::TInfoCounter0, ReadWidth::word},
    Readout{17, reg::TInfoCounter1, ReadWidth::word},
};

constexpr std::array kHardwareInfoReadouts{
    Readout{1, reg::HardwareSerialNum, ReadWidth::word},    Readout{2, reg::HardwareRevMajor, ReadWidth::word},
    Readout{3, reg::HardwareRevMinor, ReadWidth::word},     Readout{4, reg::FirmwareSet0RevMajor, ReadWidth::word},
    Readout{5, reg::FirmwareSet0RevMinor, ReadWidth::word},
};

// What a read-out gave: no link, a selector its table does not hold, a
// failed read, or the value (a 48-bit timer joined from its two halves).
enum class ReadoutOutcome { noLink, unknownSelector, failed, read };
struct ReadoutResult {
    ReadoutOutcome outcome;
    std::uint64_t value = 0;
};

// The frame both read-outs share: the link opened, the selected register
// read, the link closed again, whatever the selector.
template <std::size_t N>
ReadoutResult readOut(ModuleController& controller, const std::array<Readout, N>& table, std::int32_t selector) {
    const ModuleSession session(controller);
    if (!session.linkOpen()) {
        return ReadoutResult{ReadoutOutcome::noLink};
    }
    const auto row =
        std::find_if(table.begin(), table.end(), [selector](const Readout& r) { return r.selector == selector; });
    if (row == table.end()) {
        return ReadoutResult{ReadoutOutcome::unknownSelector};
    }
    std::uint32_t detail = 0;
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    const std::int32_t status = row->width == ReadWidth::timer48
                                    ? controller.readRegisterWide(row->registerName, kInstance, detail, low, high)
                                    : controller.readRegister(row->registerName, kInstance, detail, low);
    return status == ZYN_OK ? ReadoutResult{ReadoutOutcome::read, (std::uint64_t{high} << kHighWordShift) | low}
                            : ReadoutResult{ReadoutOutcome::failed};
}

}  // namespace

void ModuleController::startTriggerFsm() {
    std::uint32_t detail = 0;
    writeRegister(reg::TriggerFsmControl, kInstance, kFsmStart, detail);
}

void ModuleController::stopTriggerFsm() {
    std::uint32_t detail = 0;
    writeRegister(reg::TriggerFsmControl, kInstance, kFsmStop, detail);
}

// Closes first: nConnectToHW, or a trigger program whose writes failed, may
// have left the link open. With no link open the failed close is only logged.
bool ModuleController::restartTriggerFsm() {
    closeLink();
    const ModuleSession session(*this);
    if (!session.linkOpen()) {
        return false;
    }
    stopTriggerFsm();
    startTriggerFsm();
    return true;
}

bool ModuleController::restartLinFsm() {
    ModuleSession session(*this);
    if (!session.linkOpen()) {
        return false;
    }
    return restartLinFsm(session);
}

// Failed writes show only in errorCode; the result is the close's.
bool ModuleController::restartLinFsm(ModuleSession& callersSession) {
    std::uint32_t detail = 0;
    for (const module_map::FieldValue& write : module_map::run_control::kLinRestart) {
        writeField(*this, write.field, static_cast<std::int32_t>(write.value), detail);
    }
    return callersSession.close() == ZYN_OK;
}

std::int32_t ModuleController::configureBusClocking(std::uint32_t bitRate, std::uint32_t& actualRate,
                                                    std::uint32_t& quanta) {
    return zynConfigureBusClocking(kBypassNone, bitRate, &actualRate, &quanta);
}

bool ModuleController::getNumberOfQuanta() {
    std::uint32_t actualRate = 0;  // stays 0 when the clocking call fails
    std::uint32_t quanta = 0;
    const ModuleSession session(*this);
    if (!session.linkOpen()) {
        return false;
    }
    // A negative request reaches the driver as a huge rate, which it limits.
    configureBusClocking(static_cast<std::uint32_t>(requestedBitRate), actualRate, quanta);
    waitForClockingToSettle();
    // The driver gives at most 1000000 bit/s and 200 quanta: both fit.
    actualBitRate = static_cast<std::int32_t>(actualRate);
    quantaPerBit = static_cast<std::int32_t>(quanta);
    return true;
}

// A failed read gives -1 rather than a value that was never read; the wide
// read fails when either of its halves did. A selector of no timer or
// counter reads 0.
std::int64_t ModuleController::readTimerCounter(std::int32_t selector) {
    const ReadoutResult result = readOut(*this, kTimerCounterReadouts, selector);
    switch (result.outcome) {
        case ReadoutOutcome::read:
            return static_cast<std::int64_t>(result.value);
        case ReadoutOutcome::unknownSelector:
            return kNoTimerCounter;
        case ReadoutOutcome::noLink:
        case ReadoutOutcome::failed:
            break;
    }
    return kWideReadFailed;
}

// The identity registers are at most 16 bits wide; an unknown selector, like
// a failed read, gives -1.
std::int32_t ModuleController::readHardwareInfo(std::int32_t selector) {
    const ReadoutResult result = readOut(*this, kHardwareInfoReadouts, selector);
    return result.outcome == ReadoutOutcome::read ? static_cast<std::int32_t>(result.value) : kReadFailed;
}

}  // namespace vantrel
