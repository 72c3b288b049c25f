#include "tools/zynctl/module_reader.h"

#include <algorithm>
#include <cstdlib>

#include "d2xx/d2xx.h"
#include "tools/zynctl/explained_registers.h"
#include "tools/zynctl/field_transfer.h"
#include "tools/zynctl/module_link.h"
#include "tools/zynctl/register_catalog.h"

namespace zynctl {
namespace {

constexpr std::uint32_t kTransferBits = 32;

void noteFailure(ModuleReading& reading, std::uint32_t address, std::uint32_t detail) {
    ++reading.failedReads;
    const auto sameReason = std::find_if(reading.failures.begin(), reading.failures.end(),
                                         [detail](const FailedReads& reads) { return reads.detail == detail; });
    if (sameReason != reading.failures.end()) {
        ++sameReason->count;
    } else {
        reading.failures.push_back({detail, address, 1});
    }
}

void readInto(ModuleReading& reading, std::uint32_t address, std::uint32_t width) {
    const FieldValue field = readModuleField(address, width);
    if (field.failure) {
        noteFailure(reading, address, *field.failure);
    } else {
        reading.image.set(address, width, field.value);
    }
}

// zynConnect says only that the link did not open. The D2XX calls tell a
// module that is there but held by another program (listed, and its open
// refused as a claimed chip's is) from no module at all.
bool heldByAnotherProgram() {
    std::uint32_t count = 0;
    if (FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY) != FT_OK || count == 0) {
        return false;
    }
    FT_HANDLE handle = nullptr;
    const FT_STATUS opened = FT_Open(0, &handle);
    if (handle != nullptr) {
        FT_Close(handle);
    }
    return opened == FT_DEVICE_NOT_OPENED;
}

}  // namespace

ModuleReading readModule() {
    ModuleReading reading;
    ModuleLink link;
    if (!link.open()) {
        reading.failure = noModuleMessage();
        return reading;
    }
    for (const ExplainedRegister& row : kExplainedRegisters) {
        for (std::uint32_t instance = 0; instance < row.instances; ++instance) {
            const auto where = registerField(row.name, instance);
            if (!where) {
                continue;
            }
            if (where->width <= kTransferBits) {
                readInto(reading, where->address, where->width);
            } else {
                readInto(reading, where->address, kTransferBits);
                readInto(reading, where->address + kTransferBits, where->width - kTransferBits);
            }
        }
    }
    for (const module_map::Field& field : kUnnamedFields) {
        readInto(reading, field.address, field.width);
    }
    for (const module_map::Field& field : kLinTimingFields) {
        readInto(reading, field.address, field.width);
    }
    return reading;
}

std::vector<std::string> failedReadTexts(const ModuleReading& reading) {
    std::vector<std::string> texts;
    for (const FailedReads& reads : reading.failures) {
        texts.push_back(readFailedText(reads.firstAddress, reads.detail, reads.count - 1));
    }
    return texts;
}

std::string noModuleMessage() {
    const char* simulator = std::getenv("ZYN_SIMULATOR");
    const bool simulated = simulator != nullptr && *simulator != '\0';
    if (heldByAnotherProgram()) {
        return simulated ? std::string("the simulated module at ") + simulator +
                               " (ZYN_SIMULATOR) is held by another program: it serves one client at a time, as "
                               "a chip does; close that program's link and try again"
                         : "the ZYN module's chip is there but did not open: another program holds it, or this "
                           "user may not use it (see the udev rule in README)";
    }
    if (simulated) {
        // The stand-in cannot tell zynctl why: it may be down, or it refused
        // the link (a stale secret, another greeting version), or a peer
        // that is no zynsim could not prove it holds the secret.
        return std::string("no ZYN module: the simulated module at ") + simulator +
               " (ZYN_SIMULATOR) did not answer or did not let the link in; ZYN_DEBUG=1 says why";
    }
    return "no ZYN module on the USB link (libftdi1 found no FTDI device that opened; "
           "set ZYN_SIMULATOR to a zynsim socket for the simulated module)";
}

}  // namespace zynctl
