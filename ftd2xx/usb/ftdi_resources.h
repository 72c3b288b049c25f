// Owners for libftdi's context and libusb's device list and handle.
#pragma once

#include <ftdi.h>
#include <libusb.h>

#include <memory>

namespace ftd2xx {

struct FtdiContextDeleter {
    // ftdi_free also closes a USB device that is still open.
    void operator()(ftdi_context* context) const { ftdi_free(context); }
};
using FtdiContextPtr = std::unique_ptr<ftdi_context, FtdiContextDeleter>;

struct UsbDeviceListDeleter {
    void operator()(libusb_device** list) const { libusb_free_device_list(list, 1); }
};
// Must be released before the context it was found with.
using UsbDeviceListPtr = std::unique_ptr<libusb_device*, UsbDeviceListDeleter>;

struct UsbHandleDeleter {
    void operator()(libusb_device_handle* handle) const { libusb_close(handle); }
};
using UsbHandlePtr = std::unique_ptr<libusb_device_handle, UsbHandleDeleter>;

}  // namespace ftd2xx
