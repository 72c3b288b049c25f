// The simulated module as the one device on a Unix-domain socket or a
// loopback TCP port.
#pragma once

#include <optional>
#include <string>

#include "ftd2xx/simulator/module_greeting.h"
#include "ftd2xx/transport.h"
#include "sim_link/simulator_address.h"

namespace ftd2xx {

class SimulatorTransport final : public Transport {
public:
    // value: what ZYN_SIMULATOR holds. A value that names no address gives
    // no device (said as a ZYN_DEBUG diagnostic).
    explicit SimulatorTransport(const std::string& value);

    // One device when the module greets us, or greets and says another
    // client holds its link (a chip that another program has open is still
    // listed); none otherwise. The probe disconnects again at once.
    DeviceCount countDevices() override;
    // Index 0 only; the connection stays with the device. A module whose
    // link another client holds fails with FT_DEVICE_NOT_OPENED, as a chip
    // claimed by another program does.
    OpenedDevice open(std::uint32_t index) override;

private:
    struct Greeted {
        GreetingOutcome outcome;
        SimulatorSocket socket;  // valid when welcomed
    };
    Greeted connectAndGreet() const;

    std::string value_;
    std::optional<sim_link::SimulatorAddress> address_;
};

}  // namespace ftd2xx
