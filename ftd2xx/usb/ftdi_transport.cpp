#include "ftd2xx/usb/ftdi_transport.h"

#include <utility>

#include "ftd2xx/diagnostics.h"
#include "ftd2xx/usb/ftdi_device.h"
#include "ftd2xx/usb/usb_listing.h"

namespace ftd2xx {

DeviceCount FtdiTransport::countDevices() {
    return DeviceCount{FT_OK, static_cast<std::uint32_t>(UsbListing{}.devices().size())};
}

OpenedDevice FtdiTransport::open(std::uint32_t index) {
    UsbListing listing;
    if (index >= listing.devices().size()) {
        return OpenedDevice{FT_DEVICE_NOT_FOUND, nullptr};
    }
    const ListedDevice& chosen = listing.devices()[index];
    ftdi_context* context = listing.context();
    // The kernel's ftdi_sio driver would hold the device busy: libftdi takes
    // it away for the open and gives it back when the device is closed, so
    // that the serial port reappears.
    context->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
    if (ftdi_usb_open_dev(context, chosen.device) < 0) {
        diagnostic("usb: cannot open " + chosen.label + ": " + ftdi_get_error_string(context));
        return OpenedDevice{FT_DEVICE_NOT_OPENED, nullptr};
    }
    diagnostic("usb: opened " + chosen.label);
    return OpenedDevice{FT_OK, std::make_unique<FtdiDevice>(listing.releaseContext(), chosen.label)};
}

}  // namespace ftd2xx
