#include "ftd2xx/transport_selection.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <variant>

#include "ftd2xx/device_transport.h"
#include "ftd2xx/diagnostics.h"
#include "ftd2xx/simulator/simulator_transport.h"
#include "sim_link/simulator_address.h"

namespace ftd2xx {
namespace {

struct Selection {
    std::mutex lock;
    std::optional<std::string> value;
};

Selection& selection() {
    static Selection chosen;
    return chosen;
}

std::optional<std::string> selectedSimulator() {
    Selection& chosen = selection();
    const std::lock_guard<std::mutex> held(chosen.lock);
    return chosen.value;
}

// The value as the diagnostics show it: a selection's secret stays out of
// them.
std::string withoutSecret(const std::string& value) {
    std::string why;
    const auto address = sim_link::parseSimulatorAddress(value, why);
    const auto* loopback = address ? std::get_if<sim_link::LoopbackAddress>(&*address) : nullptr;
    if (loopback == nullptr) {
        return value;
    }
    return std::string{sim_link::kTcpPrefix} + std::string{sim_link::kLoopbackHost} + ':' +
           std::to_string(loopback->port);
}

}  // namespace

void selectSimulator(std::optional<std::string> value) {
    Selection& chosen = selection();
    const std::lock_guard<std::mutex> held(chosen.lock);
    chosen.value = std::move(value);
}

std::unique_ptr<Transport> selectTransport() {
    if (std::optional<std::string> selected = selectedSimulator()) {
        diagnostic("transport: simulated module at " + withoutSecret(*selected) + ", selected in this process");
        return std::make_unique<SimulatorTransport>(*selected);
    }
    const char* simulator = std::getenv(kSimulatorVariable);
    if (simulator != nullptr && *simulator != '\0') {
        diagnostic(std::string{"transport: simulated module at "} + simulator);
        return std::make_unique<SimulatorTransport>(std::string{simulator});
    }
    return deviceTransport();
}

}  // namespace ftd2xx
