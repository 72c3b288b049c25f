// How devices are found and opened: USB through libftdi1, or the simulated
// module over a Unix-domain socket.
#pragma once

#include <cstdint>
#include <memory>

#include "d2xx/d2xx.h"
#include "ftd2xx/device.h"

namespace ftd2xx {

struct DeviceCount {
    FT_STATUS status{FT_OK};
    std::uint32_t count{0};
};

struct OpenedDevice {
    FT_STATUS status{FT_DEVICE_NOT_FOUND};
    std::unique_ptr<Device> device;  // set exactly when status is FT_OK
};

class Transport {
public:
    Transport() = default;
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;
    virtual ~Transport() = default;

    // A transport that cannot be reached at all reports zero devices.
    virtual DeviceCount countDevices() = 0;
    virtual OpenedDevice open(std::uint32_t index) = 0;
};

}  // namespace ftd2xx
