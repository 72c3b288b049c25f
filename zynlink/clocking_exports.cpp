// zynConfigureBusClocking: writes the computed clocking into the module.
#include "zynlink/zynlink.h"

#include <cstdint>

#include "zynlink/bus_clocking.h"
#include "zynlink/export_lock.h"

namespace zynlink {
namespace {

// Reads of the quanta register that give the module time to take the new
// clocking; their values are not used.
constexpr int kSettleReads = 10;

bool write(const ClockingRegister& target, std::uint32_t value) {
    std::uint32_t detail = 0;
    return zynWriteModeDataAlt(target.address, target.width, value, &detail) == ZYN_OK;
}

bool settle() {
    for (int read = 0; read < kSettleReads; ++read) {
        std::uint32_t detail = 0;
        std::uint32_t value = 0;
        constexpr ClockingRegister kQuanta = module_map::field::ClockingQuanta;
        if (zynReadModeDataAlt(kQuanta.address, kQuanta.width, &detail, &value) != ZYN_OK) {
            return false;
        }
    }
    return true;
}

}  // namespace
}  // namespace zynlink

extern "C" int32_t zynConfigureBusClocking(int32_t bypass, uint32_t requestedBitRate, uint32_t* actualBitRate,
                                           uint32_t* quantaPerBit) {
    const zynlink::ExportLock serialized;
    using namespace zynlink;
    if (bypass != 0) {
        return ZYN_OK;
    }
    if (actualBitRate == nullptr || quantaPerBit == nullptr) {
        return ZYN_FAILED;
    }
    const BusClocking clocking = computeBusClocking(requestedBitRate);
    for (const ClockingWrite& step : clockingWrites(clocking, requestedBitRate)) {
        if (!write(step.field, step.value)) {
            return ZYN_FAILED;
        }
    }
    if (!settle() || !write(module_map::field::ClockingUpdate, kBracketClosed) || !settle()) {
        return ZYN_FAILED;
    }
    *actualBitRate = clocking.actualBitRate;
    *quantaPerBit = clocking.quantaPerBit;
    return ZYN_OK;
}
