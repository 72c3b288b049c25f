// Which USB devices the stand-in lists. By default every device of FTDI's
// vendor id, whatever its product id, as FTDI's own D2XX does. ZYN_USB_DEVICE
// narrows the list to the module's chip, so that an unrelated FTDI serial
// adapter on the same machine is never taken:
//   ZYN_USB_DEVICE=<serial>                      an FTDI device with that serial number
//   ZYN_USB_DEVICE=<vendor>:<product>            a device with these ids (hexadecimal)
//   ZYN_USB_DEVICE=<vendor>:<product>:<serial>   both
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ftd2xx {

inline constexpr const char* kUsbDeviceVariable = "ZYN_USB_DEVICE";
inline constexpr std::uint16_t kFtdiVendorId = 0x0403;

struct DeviceFilter {
    std::uint16_t vendor{kFtdiVendorId};
    std::optional<std::uint16_t> product;  // any product when empty
    std::optional<std::string> serial;     // any serial number when empty

    bool matchesIds(std::uint16_t deviceVendor, std::uint16_t deviceProduct) const {
        return deviceVendor == vendor && (!product || *product == deviceProduct);
    }
};

struct ParsedFilter {
    std::optional<DeviceFilter> filter;  // empty when the text is malformed
    std::string error;                   // why, when it is
};

// An empty text is the default filter.
ParsedFilter parseDeviceFilter(std::string_view text);

}  // namespace ftd2xx
