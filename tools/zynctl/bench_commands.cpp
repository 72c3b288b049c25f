#include "tools/zynctl/bench_commands.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "module_map/module_map.h"
#include "tools/zynctl/field_transfer.h"
#include "tools/zynctl/module_link.h"
#include "tools/zynctl/module_reader.h"
#include "tools/zynctl/register_catalog.h"

namespace zynctl {
namespace {

constexpr int kSucceeded = 0;
constexpr int kFailed = 1;
constexpr std::uint32_t kTransferBits = 32;

struct FieldWrite {
    std::uint32_t address;
    std::uint32_t width;
    std::uint32_t value;
};

// The LIN machine's start sequence, and its stop: the run control field.
constexpr FieldWrite writing(const module_map::Field& field, std::uint32_t value) {
    return {field.address, field.width, value};
}
constexpr std::array<FieldWrite, 4> kLinStart{{
    writing(module_map::field::LinFsmControl, 0),
    writing(module_map::reg::TriggerOutInitialValue, 1),
    writing(module_map::field::LinFsmRestartClear, 0),
    writing(module_map::field::LinFsmControl, 1),
}};
constexpr std::array<FieldWrite, 1> kLinStop{{writing(module_map::field::LinFsmControl, 0)}};

// A named register of instance 0, in one transfer or, wider than one, two.
struct NamedValue {
    std::uint64_t value = 0;
    std::optional<std::string> failure;  // the driver's reason, for the part that failed
};

NamedValue readNamed(std::string_view name) {
    const auto where = registerField(name, 0);
    const FieldValue low = readModuleField(where->address, std::min(where->width, kTransferBits));
    if (low.failure) {
        return {0, readFailedText(where->address, *low.failure)};
    }
    if (where->width <= kTransferBits) {
        return {low.value, std::nullopt};
    }
    const std::uint32_t highAddress = where->address + kTransferBits;
    const FieldValue high = readModuleField(highAddress, where->width - kTransferBits);
    if (high.failure) {
        return {0, readFailedText(highAddress, *high.failure)};
    }
    return {(std::uint64_t{high.value} << kTransferBits) | low.value, std::nullopt};
}

// Empty when the write went through; otherwise the driver's reason.
std::optional<std::string> writeField(const FieldWrite& field) {
    if (const TransferFailure failure = writeModuleField(field.address, field.width, field.value)) {
        return writeFailedText(field.address, *failure);
    }
    return std::nullopt;
}

// Stops at the first write that fails, with its reason.
template <std::size_t N>
std::optional<std::string> writeAll(const std::array<FieldWrite, N>& fields) {
    for (const FieldWrite& field : fields) {
        if (auto failure = writeField(field)) {
            return failure;
        }
    }
    return std::nullopt;
}

int noModule(std::ostream& err) {
    err << "zynctl: " << noModuleMessage() << '\n';
    return kFailed;
}

}  // namespace

int showInfo(std::ostream& out, std::ostream& err) {
    ModuleLink link;
    if (!link.open()) {
        return noModule(err);
    }
    struct Row {
        std::string_view label;
        std::string_view name;
    };
    constexpr std::array<Row, 9> kRows{{
        {"serial number", "HardwareSerialNum"},
        {"hardware revision major", "HardwareRevMajor"},
        {"hardware revision minor", "HardwareRevMinor"},
        {"firmware revision major", "FirmwareSet0RevMajor"},
        {"firmware revision minor", "FirmwareSet0RevMinor"},
        {"timer 0", "TInfoTimer0"},
        {"timer 1", "TInfoTimer1"},
        {"counter 0", "TInfoCounter0"},
        {"counter 1", "TInfoCounter1"},
    }};
    int status = kSucceeded;
    for (const Row& row : kRows) {
        const NamedValue read = readNamed(row.name);
        out << row.label << ": ";
        if (read.failure) {
            out << "read failed (" << row.name << ")\n";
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
    out << "requested " << bitRate << " bit/s: actual " << actual << " bit/s, " << quanta
        << " quanta per bit\n";
    return kSucceeded;
}

int runControl(bool lin, bool start, std::ostream& out, std::ostream& err) {
    ModuleLink link;
    if (!link.open()) {
        return noModule(err);
    }
    const char* machine = lin ? "LIN" : "CAN";
    std::optional<std::string> failure;
    if (lin) {
        failure = start ? writeAll(kLinStart) : writeAll(kLinStop);
    } else {
        // A start restarts: stop, then run.
        failure = writeField(writing(module_map::reg::TriggerFsmControl, 0));
        if (!failure && start) {
            failure = writeField(writing(module_map::reg::TriggerFsmControl, 1));
        }
    }
    if (failure) {
        err << "zynctl: " << *failure << "; the " << machine << " trigger state machine "
            << (start ? "may not run" : "may still run") << '\n';
        return kFailed;
    }
    out << machine << " trigger state machine " << (start ? "started" : "stopped") << '\n';
    return kSucceeded;
}

}  // namespace zynctl
