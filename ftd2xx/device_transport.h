// The transport to real devices when no simulated module is named: on Linux
// FTDI chips through libftdi1; on Windows none, since FTDI's own FTD2XX.dll
// serves real modules there and takes this library's place.
#pragma once

#include <memory>

#include "ftd2xx/transport.h"

namespace ftd2xx {

std::unique_ptr<Transport> deviceTransport();

}  // namespace ftd2xx
