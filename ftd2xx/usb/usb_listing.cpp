#include "ftd2xx/usb/usb_listing.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <tuple>

#include "ftd2xx/diagnostics.h"

namespace ftd2xx {
namespace {

struct Location {
    std::uint8_t bus;
    std::vector<std::uint8_t> ports;
    std::uint8_t address;

    // NOLINTNEXTLINE(modernize-use-nullptr): clang-tidy 14 takes the 0 a defaulted <=> compares with for a pointer
    friend auto operator<=>(const Location&, const Location&) = default;
};

Location locationOf(libusb_device* device) {
    std::array<std::uint8_t, 8> ports{};  // USB allows at most seven tiers below the root
    const int depth = libusb_get_port_numbers(device, ports.data(), static_cast<int>(ports.size()));
    Location location{libusb_get_bus_number(device), {}, libusb_get_device_address(device)};
    if (depth > 0) {
        location.ports.assign(ports.begin(), ports.begin() + depth);
    }
    return location;
}

std::string describe(const libusb_device_descriptor& descriptor, const Location& location, const std::string& serial) {
    char ids[16];
    std::snprintf(ids, sizeof ids, "%04x:%04x", descriptor.idVendor, descriptor.idProduct);
    std::string text = std::string{ids} + " serial " + serial + " at bus " + std::to_string(location.bus) + " port ";
    for (std::size_t tier = 0; tier < location.ports.size(); ++tier) {
        text += (tier == 0 ? "" : ".") + std::to_string(location.ports[tier]);
    }
    if (location.ports.empty()) {
        text += "0";
    }
    return text;
}

// The serial number needs the device opened, which the user may not be
// allowed to; the reason then stands in its place.
std::string readSerial(libusb_device* device, const libusb_device_descriptor& descriptor, bool& known) {
    known = false;
    if (descriptor.iSerialNumber == 0) {
        return "(none)";
    }
    libusb_device_handle* opened = nullptr;
    if (const int result = libusb_open(device, &opened); result < 0) {
        return std::string{"unknown ("} + libusb_strerror(result) + ")";
    }
    const UsbHandlePtr handle{opened};
    std::array<unsigned char, 128> text{};
    const int length = libusb_get_string_descriptor_ascii(handle.get(), descriptor.iSerialNumber, text.data(),
                                                          static_cast<int>(text.size()));
    if (length < 0) {
        return std::string{"unknown ("} + libusb_strerror(length) + ")";
    }
    known = true;
    return std::string{text.begin(), text.begin() + length};
}

std::string configuredFilterText() {
    const char* text = std::getenv(kUsbDeviceVariable);
    return text != nullptr ? text : "";
}

// Why libftdi could not start: libusb's own answer.
std::string whyLibusbFails() {
    libusb_context* probe = nullptr;
    const int result = libusb_init(&probe);
    if (result < 0) {
        return libusb_strerror(result);
    }
    libusb_exit(probe);
    return "libftdi could not set up its context";
}

}  // namespace

UsbListing::UsbListing() {
    const std::string filterText = configuredFilterText();
    const ParsedFilter parsed = parseDeviceFilter(filterText);
    if (!parsed.filter) {
        diagnostic("usb: " + parsed.error + "; listing no device");
        return;
    }
    const DeviceFilter& filter = *parsed.filter;
    context_.reset(ftdi_new());
    if (!context_) {
        if (diagnosticsEnabled()) {
            diagnostic("usb: cannot start libusb (" + whyLibusbFails() + "); no USB devices");
        }
        return;
    }
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(context_->usb_ctx, &list);
    if (count < 0) {
        diagnostic(std::string{"usb: cannot list USB devices: "} + libusb_strerror(static_cast<int>(count)));
        return;
    }
    list_.reset(list);

    std::vector<std::pair<Location, ListedDevice>> found;
    for (ssize_t position = 0; position < count; ++position) {
        libusb_device* device = list[position];
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(device, &descriptor) < 0) {
            continue;
        }
        const bool idsMatch = filter.matchesIds(descriptor.idVendor, descriptor.idProduct);
        // Other FTDI devices are only looked at closer for the diagnostics.
        if (!idsMatch && (descriptor.idVendor != kFtdiVendorId || !diagnosticsEnabled())) {
            continue;
        }
        const Location location = locationOf(device);
        bool serialKnown = false;
        const bool serialNeeded = filter.serial.has_value() || diagnosticsEnabled();
        const std::string serial = serialNeeded ? readSerial(device, descriptor, serialKnown) : "not read";
        const std::string label = describe(descriptor, location, serial);
        if (!idsMatch || (filter.serial && (!serialKnown || serial != *filter.serial))) {
            diagnostic(std::string("usb: skipped ")
                           .append(label)
                           .append(": not ")
                           .append(kUsbDeviceVariable)
                           .append("=")
                           .append(filterText));
            continue;
        }
        diagnostic("usb: found " + label);
        found.emplace_back(location, ListedDevice{device, label});
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [location, device] : found) {
        devices_.push_back(std::move(device));
    }
    diagnostic("usb: listed " + std::to_string(devices_.size()) + " device" + (devices_.size() == 1 ? "" : "s"));
}

}  // namespace ftd2xx
