#include "ftd2xx/transport_selection.h"

#include <cstdlib>
#include <string>

#include "ftd2xx/device_transport.h"
#include "ftd2xx/diagnostics.h"
#include "ftd2xx/simulator/simulator_transport.h"

namespace ftd2xx {

std::unique_ptr<Transport> selectTransport() {
    const char* simulator = std::getenv(kSimulatorVariable);
    if (simulator != nullptr && *simulator != '\0') {
        diagnostic(std::string{"transport: simulated module at "} + simulator);
        return std::make_unique<SimulatorTransport>(std::string{simulator});
    }
    return deviceTransport();
}

}  // namespace ftd2xx
