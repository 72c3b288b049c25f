// The simulated module as the one device on a Unix-domain socket (on
// Windows a loopback TCP port).
#pragma once

#include <string>

#include "ftd2xx/transport.h"

namespace ftd2xx {

class SimulatorTransport final : public Transport {
public:
    // socketPath: what ZYN_SIMULATOR names.
    explicit SimulatorTransport(std::string socketPath);

    // One device when the simulator accepts a connection, none otherwise.
    // The simulator serves one client at a time, so the probe disconnects
    // again at once.
    DeviceCount countDevices() override;
    // Index 0 only; the connection stays with the device.
    OpenedDevice open(std::uint32_t index) override;

private:
    std::string socketPath_;
};

}  // namespace ftd2xx
