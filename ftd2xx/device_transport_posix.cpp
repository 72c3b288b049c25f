#include "ftd2xx/device_transport.h"

#include "ftd2xx/diagnostics.h"
#include "ftd2xx/usb/ftdi_transport.h"

namespace ftd2xx {

std::unique_ptr<Transport> deviceTransport() {
    diagnostic("transport: USB (libftdi1)");
    return std::make_unique<FtdiTransport>();
}

}  // namespace ftd2xx
