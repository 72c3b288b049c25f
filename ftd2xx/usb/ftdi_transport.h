// FTDI devices on USB, through Debian's libftdi1 and libusb.
#pragma once

#include "ftd2xx/transport.h"

namespace ftd2xx {

class FtdiTransport final : public Transport {
public:
    // Every listing scans the bus anew. Where libusb cannot start (no USB in
    // a container) or the bus cannot be scanned, there are no devices.
    DeviceCount countDevices() override;
    OpenedDevice open(std::uint32_t index) override;
};

}  // namespace ftd2xx
