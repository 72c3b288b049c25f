#include "ftd2xx/simulator/simulator_transport.h"

#include <chrono>
#include <utility>
#include <variant>

#include "ftd2xx/diagnostics.h"
#include "ftd2xx/simulator/simulator_device.h"

namespace ftd2xx {
namespace {

// How long to keep trying while the simulator's backlog is full.
constexpr std::chrono::milliseconds kConnectTimeout{1000};
constexpr std::uint32_t kSimulatedDeviceCount = 1;

// Only a loopback listener has a secret: a Unix-domain socket is reached by
// its own user alone, and the stand-in checks the listener's user instead.
std::optional<std::string> secretOf(const sim_link::SimulatorAddress& address) {
    const auto* loopback = std::get_if<sim_link::LoopbackAddress>(&address);
    return loopback != nullptr ? std::optional<std::string>{loopback->secret} : std::nullopt;
}

SimulatorSocket connectSimulator(const sim_link::SimulatorAddress& address, std::chrono::milliseconds timeout) {
    if (const auto* loopback = std::get_if<sim_link::LoopbackAddress>(&address)) {
        return connectSimulatorPort(loopback->port, timeout);
    }
    return connectSimulatorPath(std::get<sim_link::UnixSocketAddress>(address).path, timeout);
}

}  // namespace

SimulatorTransport::SimulatorTransport(const std::string& value) : value_{value} {
    std::string why;
    address_ = sim_link::parseSimulatorAddress(value, why);
    if (!address_) {
        diagnostic("ZYN_SIMULATOR=" + value + " names no simulated module: " + why);
    }
}

SimulatorTransport::Greeted SimulatorTransport::connectAndGreet() const {
    if (!address_) {
        return Greeted{GreetingOutcome::refused, SimulatorSocket{}};
    }
    SimulatorSocket socket = connectSimulator(*address_, kConnectTimeout);
    if (!socket.valid()) {
        return Greeted{GreetingOutcome::refused, SimulatorSocket{}};
    }
    const GreetingOutcome outcome = greetModule(socket, secretOf(*address_), value_);
    if (outcome != GreetingOutcome::welcomed) {
        socket.reset();
    }
    return Greeted{outcome, std::move(socket)};
}

DeviceCount SimulatorTransport::countDevices() {
    const GreetingOutcome outcome = connectAndGreet().outcome;
    return DeviceCount{FT_OK, outcome == GreetingOutcome::refused ? 0 : kSimulatedDeviceCount};
}

OpenedDevice SimulatorTransport::open(std::uint32_t index) {
    if (index >= kSimulatedDeviceCount) {
        return OpenedDevice{FT_DEVICE_NOT_FOUND, nullptr};
    }
    Greeted greeted = connectAndGreet();
    switch (greeted.outcome) {
        case GreetingOutcome::welcomed:
            return OpenedDevice{FT_OK, std::make_unique<SimulatorDevice>(std::move(greeted.socket))};
        case GreetingOutcome::busy:
            return OpenedDevice{FT_DEVICE_NOT_OPENED, nullptr};
        case GreetingOutcome::refused:
            break;
    }
    return OpenedDevice{FT_DEVICE_NOT_FOUND, nullptr};
}

}  // namespace ftd2xx
