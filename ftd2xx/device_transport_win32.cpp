#include "ftd2xx/device_transport.h"

#include "ftd2xx/diagnostics.h"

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

std::unique_ptr<Transport> deviceTransport() {
    diagnostic("transport: none (FTDI's FTD2XX.dll serves real modules)");
    return std::make_unique<NoDevices>();
}

}  // namespace ftd2xx
