// Chooses the transport for one FT_ListDevices or FT_Open call.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ftd2xx/transport.h"

namespace ftd2xx {

// Names the simulated module: a Unix-domain socket (not on Windows) or a
// loopback port, "tcp:127.0.0.1:PORT:SECRET". Unset or empty means real
// devices (deviceTransport).
inline constexpr const char* kSimulatorVariable = "ZYN_SIMULATOR";

// The simulated module selected in this process (ZYN_SelectSimulator), which
// comes before ZYN_SIMULATOR; nullopt ends the selection. Safe from any
// thread.
void selectSimulator(std::optional<std::string> value);

// The selection if there is one; else reads the environment anew on every
// call, so a process can switch between the simulator and USB between two
// connects.
std::unique_ptr<Transport> selectTransport();

}  // namespace ftd2xx
