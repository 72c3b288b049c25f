#include "ftd2xx/simulator/simulator_transport.h"

#include <chrono>
#include <utility>

#include "ftd2xx/simulator/simulator_device.h"

namespace ftd2xx {
namespace {

// How long to keep trying while the simulator's backlog is full.
constexpr std::chrono::milliseconds kConnectTimeout{1000};
constexpr std::uint32_t kSimulatedDeviceCount = 1;

}  // namespace

SimulatorTransport::SimulatorTransport(std::string socketPath) : socketPath_{std::move(socketPath)} {}

DeviceCount SimulatorTransport::countDevices() {
    const bool accepted = connectSimulator(socketPath_, kConnectTimeout).valid();
    return DeviceCount{FT_OK, accepted ? kSimulatedDeviceCount : 0};
}

OpenedDevice SimulatorTransport::open(std::uint32_t index) {
    if (index >= kSimulatedDeviceCount) {
        return OpenedDevice{FT_DEVICE_NOT_FOUND, nullptr};
    }
    SimulatorSocket socket = connectSimulator(socketPath_, kConnectTimeout);
    if (!socket.valid()) {
        return OpenedDevice{FT_DEVICE_NOT_FOUND, nullptr};
    }
    return OpenedDevice{FT_OK, std::make_unique<SimulatorDevice>(std::move(socket))};
}

}  // namespace ftd2xx
