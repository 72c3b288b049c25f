// What the module holds in its read-only region: fixed identity values set
// at power-on, and read-outs that change while the module runs.
#pragma once

#include <array>
#include <cstdint>

#include "module_map/regions.h"
#include "module_map/registers.h"

namespace zynsim {

namespace reg = module_map::reg;

// Writes below this bit address are ignored: the region holds read-outs.
inline constexpr std::uint32_t kReadOnlyRegionEnd = module_map::kReadOnlyRegion.last + 1;

inline constexpr std::array kPowerOnValues{
    module_map::FieldValue{reg::HardwareRevMajor, 3},      module_map::FieldValue{reg::HardwareRevMinor, 2},
    module_map::FieldValue{reg::HardwareSerialNum, 20417}, module_map::FieldValue{reg::FirmwareSet0RevMajor, 4},
    module_map::FieldValue{reg::FirmwareSet0RevMinor, 11}, module_map::FieldValue{reg::UsbConnectionGood, 1},
};

enum class LiveSource {
    microsecondsSincePowerOn,
    requestsDecoded,  // every request the module has taken off the link
    repliesSent,      // every read it has answered
};

struct LiveRegister {
    module_map::Field field;
    LiveSource source;
};

inline constexpr std::array kLiveRegisters{
    LiveRegister{reg::TInfoCounter0, LiveSource::requestsDecoded},
    LiveRegister{reg::TInfoCounter1, LiveSource::repliesSent},
    LiveRegister{reg::TInfoTimer0, LiveSource::microsecondsSincePowerOn},
    LiveRegister{reg::TInfoTimer1, LiveSource::microsecondsSincePowerOn},
};

}  // namespace zynsim
