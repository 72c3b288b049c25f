// The USB devices the stand-in lists, in a stable order: by bus, then by the
// ports that lead to the device, so that an index names the same socket of
// the same hub from one listing to the next.
#pragma once

#include <libusb.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ftd2xx/usb/device_filter.h"
#include "ftd2xx/usb/ftdi_resources.h"

namespace ftd2xx {

struct ListedDevice {
    libusb_device* device;  // held by the listing's device list
    std::string label;      // "0403:6014 serial FT5ZYN01 at bus 1 port 2.1"
};

class UsbListing {
public:
    // Lists what the filter in ZYN_USB_DEVICE admits; empty when libusb
    // cannot start (no USB at all, as in a container) or the filter is
    // malformed.
    UsbListing();

    const std::vector<ListedDevice>& devices() const { return devices_; }
    // The libftdi context the devices were found with; null when libusb
    // could not start. The listing must outlive a device opened with it.
    ftdi_context* context() const { return context_.get(); }
    FtdiContextPtr releaseContext() { return std::move(context_); }

private:
    // Members in this order so that the list is released before the context.
    FtdiContextPtr context_;
    UsbDeviceListPtr list_;
    std::vector<ListedDevice> devices_;
};

}  // namespace ftd2xx
