#include "tools/zynctl/bench_commands.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "module_map/module_map.h"
#include "module_map/run_control.h"
#include "tools/zynctl/field_transfer.h"
#include "tools/zynctl/module_link.h"
#include "tools/zynctl/module_reader.h"
#include "tools/zynctl/register_catalog.h"

namespace zynctl {
namespace {

constexpr int kSucceeded = 0;
constexpr int kFailed = 1;
constexpr std::uint32_t kTransferBits = 32;

// The machines' start sequences are the restarts the library writes; a stop
// is the start's first write alone.
namespace run_control = module_map::run_control;
constexpr std::array kLinStop{module_map::FieldValue{module_map::field::LinFsmControl, run_control::kMachineStop}};
constexpr std::array kCanStop{module_map::FieldValue{module_map::reg::TriggerFsmControl, run_control::kMachineStop}};

// What each command writes, and what it says, by machine.
struct MachineControl {
    std::string_view name;
    std::span<const module_map::FieldValue> start;
    std::span<const module_map::FieldValue> stop;
};
constexpr MachineControl kCanControl{"CAN", run_control::kCanRestart, kCanStop};
constexpr MachineControl kLinControl{"LIN", run_control::kLinRestart, kLinStop};

// Any value other than lin selects the CAN tables.
const MachineControl& controlOf(TriggerMachine machine) {
    return machine == TriggerMachine::lin ? kLinControl : kCanControl;
}

// The failure wording differs by direction, because an incomplete sequence leaves the machine in
// doubt: after a failed start it may not run, after a failed stop it may still run.
struct RunControlWords {
    std::string_view done;
    std::string_view ifFailed;
};
constexpr RunControlWords kStartWords{"started", "may not run"};
constexpr RunControlWords kStopWords{"stopped", "may still run"};

// A named register of instance 0, in one transfer or, wider than one, two.
struct NamedValue {
    // Meaningful only while failure is empty; a failed read leaves 0 here, which is also a valid
    // reading.
    std::uint64_t value = 0;
    std::optional<std::string> failure;  // the driver's reason, for the part that failed
};

NamedValue readNamed(const module_map::Field& reg) {
    const RegisterField where = registerField(reg, 0);
    const FieldValue low = readModuleField(where.address, std::min(where.width, kTransferBits));
    if (low.failure) {
        return {0, readFailedText(where.address, *low.failure)};
    }
    if (where.width <= kTransferBits) {
        return {low.value, std::nullopt};
    }
    const std::uint32_t highAddress = where.address + kTransferBits;
    const FieldValue high = readModuleField(highAddress, where.width - kTransferBits);
    if (high.failure) {
        return {0, readFailedText(highAddress, *high.failure)};
    }
    return {(std::uint64_t{high.value} << kTransferBits) | low.value, std::nullopt};
}

// Empty when the write went through; otherwise the driver's reason.
std::optional<std::string> writeField(const module_map::FieldValue& write) {
    if (const TransferFailure failure = writeModuleField(write.field.address, write.field.width, write.value)) {
        return writeFailedText(write.field.address, *failure);
    }
    return std::nullopt;
}

// Stops at the first write that fails, with its reason.
std::optional<std::string> writeAll(std::span<const module_map::FieldValue> fields) {
    for (const module_map::FieldValue& write : fields) {
        if (auto failure = writeField(write)) {
            return failure;
        }
    }
    return std::nullopt;
}

int noModule(std::ostream& err) {
    err << "zynctl: " << noModuleMessage() << '\n';
    return kFailed;
}

int runControl(std::string_view machine, std::span<const module_map::FieldValue> writes, const RunControlWords& words,
               std::ostream& out, std::ostream& err) {
    ModuleLink link;
    if (!link.open()) {
        return noModule(err);
    }
    if (const auto failure = writeAll(writes)) {
        err << "zynctl: " << *failure << "; the " << machine << " trigger state machine " << words.ifFailed << '\n';
        return kFailed;
    }
    out << machine << " trigger state machine " << words.done << '\n';
    return kSucceeded;
}

}  // namespace

int showInfo(std::ostream& out, std::ostream& err) {
    ModuleLink link;
    if (!link.open()) {
        return noModule(err);
    }
    struct Row {
        std::string_view label;
        module_map::Field field;
    };
    namespace reg = module_map::reg;
    constexpr std::array<Row, 9> kRows{{
        {"serial number", reg::HardwareSerialNum},
        {"hardware revision major", reg::HardwareRevMajor},
        {"hardware revision minor", reg::HardwareRevMinor},
        {"firmware revision major", reg::FirmwareSet0RevMajor},
        {"firmware revision minor", reg::FirmwareSet0RevMinor},
        {"timer 0", reg::TInfoTimer0},
        {"timer 1", reg::TInfoTimer1},
        {"counter 0", reg::TInfoCounter0},
        {"counter 1", reg::TInfoCounter1},
    }};
    int status = kSucceeded;
    for (const Row& row : kRows) {
        const NamedValue read = readNamed(row.field);
        out << row.label << ": ";
        if (read.failure) {
            out << "read failed (" << row.field.name << ")\n";
            err << "zynctl: " << *read.failure << '\n';
            status = kFailed;
        } else {
            out << read.value << '\n';
        }
    }
    return status;
}

int setUpClocking(std::uint32_t bitRate, std::ostream& out, std::ostream& err) {
    ModuleLink link;
    if (!link.open()) {
        return noModule(err);
    }
    std::uint32_t actual = bitRate;
    std::uint32_t quanta = 0;
    if (zynConfigureBusClocking(0, bitRate, &actual, &quanta) != ZYN_OK) {
        err << "zynctl: the module did not take the bus clocking (a transfer failed)\n";
        return kFailed;
    }
    out << "requested " << bitRate << " bit/s: actual " << actual << " bit/s, " << quanta << " quanta per bit\n";
    return kSucceeded;
}

// Starting and stopping differ only in the table and the words handed to runControl.
int startMachine(TriggerMachine machine, std::ostream& out, std::ostream& err) {
    const MachineControl& control = controlOf(machine);
    return runControl(control.name, control.start, kStartWords, out, err);
}

int stopMachine(TriggerMachine machine, std::ostream& out, std::ostream& err) {
    const MachineControl& control = controlOf(machine);
    return runControl(control.name, control.stop, kStopWords, out, err);
}

}  // namespace zynctl
