#include "ftd2xx/usb/device_filter.h"

#include <charconv>
#include <vector>

namespace ftd2xx {
namespace {

std::optional<std::uint16_t> parseId(std::string_view text) {
    std::uint16_t id = 0;
    if (text.empty() || text.size() > 4) {
        return std::nullopt;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id, 16);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return id;
}

std::vector<std::string_view> fields(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t colon = text.find(':'); colon != std::string_view::npos; colon = text.find(':', start)) {
        parts.push_back(text.substr(start, colon - start));
        start = colon + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

ParsedFilter malformed(std::string_view text, const char* why) {
    return ParsedFilter{std::nullopt, std::string{kUsbDeviceVariable} + "=" + std::string{text} + ": " + why};
}

}  // namespace

ParsedFilter parseDeviceFilter(std::string_view text) {
    DeviceFilter filter;
    if (text.empty()) {
        return ParsedFilter{filter, {}};
    }
    const std::vector<std::string_view> parts = fields(text);
    if (parts.size() == 1) {
        filter.serial = std::string{text};
        return ParsedFilter{filter, {}};
    }
    if (parts.size() > 3) {
        return malformed(text, "expected <serial>, <vendor>:<product> or <vendor>:<product>:<serial>");
    }
    const std::optional<std::uint16_t> vendor = parseId(parts[0]);
    const std::optional<std::uint16_t> product = parseId(parts[1]);
    if (!vendor || !product) {
        return malformed(text, "vendor and product are hexadecimal ids of up to four digits");
    }
    filter.vendor = *vendor;
    filter.product = *product;
    if (parts.size() == 3) {
        if (parts[2].empty()) {
            return malformed(text, "the serial number after the second colon is empty");
        }
        filter.serial = std::string{parts[2]};
    }
    return ParsedFilter{filter, {}};
}

}  // namespace ftd2xx
