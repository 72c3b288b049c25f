// Chooses the transport for one FT_ListDevices or FT_Open call.
#pragma once

#include <memory>

#include "ftd2xx/transport.h"

namespace ftd2xx {

// Names the simulated module's Unix-domain socket; unset or empty means USB.
// On Windows it names a loopback port, "tcp:127.0.0.1:PORT"; unset or empty
// means no device at all.
inline constexpr const char* kSimulatorVariable = "ZYN_SIMULATOR";

// Reads the environment anew on every call, so a process can switch between
// the simulator and USB between two connects.
std::unique_ptr<Transport> selectTransport();

}  // namespace ftd2xx
