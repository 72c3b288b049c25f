#include <cstdlib>
#include <string>

#include "ftd2xx/diagnostics.h"
#include "ftd2xx/simulator/simulator_transport.h"
#include "ftd2xx/transport_selection.h"

namespace ftd2xx {
namespace {

// Real modules on Windows are served by FTDI's own FTD2XX.dll, which takes
// this file's place: without the simulator there is nothing to find.
class NoDevices final : public Transport {
public:
    DeviceCount countDevices() override { return DeviceCount{FT_OK, 0}; }
    OpenedDevice open(std::uint32_t /*index*/) override { return OpenedDevice{FT_DEVICE_NOT_FOUND, nullptr}; }
};

}  // namespace

std::unique_ptr<Transport> selectTransport() {
    const char* address = std::getenv(kSimulatorVariable);
    if (address != nullptr && *address != '\0') {
        diagnostic(std::string{"transport: simulated module at "} + address);
        return std::make_unique<SimulatorTransport>(std::string{address});
    }
    diagnostic("transport: none (FTDI's FTD2XX.dll serves real modules)");
    return std::make_unique<NoDevices>();
}

}  // namespace ftd2xx
