#include "ftd2xx/transport_selection.h"

#include <cstdlib>
#include <string>

#include "ftd2xx/diagnostics.h"
#include "ftd2xx/simulator/simulator_transport.h"
#include "ftd2xx/usb/ftdi_transport.h"

namespace ftd2xx {

std::unique_ptr<Transport> selectTransport() {
    const char* socketPath = std::getenv(kSimulatorVariable);
    if (socketPath != nullptr && *socketPath != '\0') {
        diagnostic(std::string{"transport: simulated module at "} + socketPath);
        return std::make_unique<SimulatorTransport>(std::string{socketPath});
    }
    diagnostic("transport: USB (libftdi1)");
    return std::make_unique<FtdiTransport>();
}

}  // namespace ftd2xx
