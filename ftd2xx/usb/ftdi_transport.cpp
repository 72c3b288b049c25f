#include "ftd2xx/usb/ftdi_transport.h"

#include <utility>

#include "ftd2xx/usb/ftdi_device.h"
#include "ftd2xx/usb/ftdi_resources.h"

namespace ftd2xx {
namespace {

constexpr int ftdiVendorId = 0x0403;
// Product 0 makes libftdi match every one of FTDI's standard product ids.
constexpr int anyFtdiProduct = 0;

// Members in this order so that the list is released before the context.
struct FoundDevices {
    FtdiContextPtr context;
    FtdiDeviceListPtr list;
    std::uint32_t count{0};
};

FoundDevices findDevices() {
    FoundDevices found;
    found.context.reset(ftdi_new());
    if (!found.context) {
        return found;
    }
    ftdi_device_list* list = nullptr;
    const int count = ftdi_usb_find_all(found.context.get(), &list, ftdiVendorId, anyFtdiProduct);
    found.list.reset(list);
    if (count > 0) {
        found.count = static_cast<std::uint32_t>(count);
    }
    return found;
}

}  // namespace

DeviceCount FtdiTransport::countDevices() {
    return DeviceCount{FT_OK, findDevices().count};
}

OpenedDevice FtdiTransport::open(std::uint32_t index) {
    FoundDevices found = findDevices();
    if (index >= found.count) {
        return OpenedDevice{FT_DEVICE_NOT_FOUND, nullptr};
    }
    ftdi_device_list* node = found.list.get();
    for (std::uint32_t position = 0; position < index && node != nullptr; ++position) {
        node = node->next;
    }
    if (node == nullptr) {
        return OpenedDevice{FT_DEVICE_NOT_FOUND, nullptr};
    }
    // libftdi detaches the kernel's ftdi_sio driver here, which would
    // otherwise hold the device busy.
    if (ftdi_usb_open_dev(found.context.get(), node->dev) < 0) {
        return OpenedDevice{FT_DEVICE_NOT_OPENED, nullptr};
    }
    // The open device holds its own reference; the list can go.
    found.list.reset();
    return OpenedDevice{FT_OK, std::make_unique<FtdiDevice>(std::move(found.context))};
}

}  // namespace ftd2xx
