// Owners for libftdi's context and device list.
#pragma once

#include <ftdi.h>

#include <memory>

namespace ftd2xx {

struct FtdiContextDeleter {
    // ftdi_free also closes a USB device that is still open.
    void operator()(ftdi_context* context) const { ftdi_free(context); }
};
using FtdiContextPtr = std::unique_ptr<ftdi_context, FtdiContextDeleter>;

struct FtdiDeviceListDeleter {
    void operator()(ftdi_device_list* list) const { ftdi_list_free(&list); }
};
// Must be released before the context it was found with.
using FtdiDeviceListPtr = std::unique_ptr<ftdi_device_list, FtdiDeviceListDeleter>;

}  // namespace ftd2xx
