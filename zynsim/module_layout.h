// What the module holds in its read-only region: fixed identity values set
// at power-on, and read-outs that change while the module runs.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zynsim {

// Writes below this bit address are ignored: the region holds read-outs.
inline constexpr std::uint32_t kReadOnlyRegionEnd = 0x400000;

struct FixedRegister {
    std::string_view name;
    std::uint32_t address;
    std::uint32_t width;
    std::uint64_t value;
};

inline constexpr std::array kPowerOnValues{
    FixedRegister{"HardwareRevMajor", 0x000010, 16, 3},
    FixedRegister{"HardwareRevMinor", 0x000020, 16, 2},
    FixedRegister{"HardwareSerialNum", 0x000030, 16, 20417},
    FixedRegister{"FirmwareSet0RevMajor", 0x000048, 8, 4},
    FixedRegister{"FirmwareSet0RevMinor", 0x000050, 8, 11},
    FixedRegister{"UsbConnectionGood", 0x000100, 1, 1},
};

enum class LiveSource {
    microsecondsSincePowerOn,
    requestsDecoded,  // every request the module has taken off the link
    repliesSent,      // every read it has answered
};

struct LiveRegister {
    std::string_view name;
    std::uint32_t address;
    std::uint32_t width;
    LiveSource source;
};

inline constexpr std::array kLiveRegisters{
    LiveRegister{"TInfoCounter0", 0x000430, 32, LiveSource::requestsDecoded},
    LiveRegister{"TInfoCounter1", 0x000450, 32, LiveSource::repliesSent},
    LiveRegister{"TInfoTimer0", 0x000470, 48, LiveSource::microsecondsSincePowerOn},
    LiveRegister{"TInfoTimer1", 0x0004B0, 48, LiveSource::microsecondsSincePowerOn},
};

}  // namespace zynsim
