// The one way the driver calls D2XX. Each call stores its status in
// linkState.lastUsbStatus and returns it. How the seven calls are bound to
// the D2XX library (by name here, by ordinal on Windows) stays behind this
// seam.
#pragma once

#include <cstdint>
#include <span>

#include "d2xx/d2xx.h"

namespace zynlink::d2xx {

// Writes the number of attached devices into count.
FT_STATUS countDevices(std::uint32_t& count);
// On success writes the new device's handle into handle; leaves it alone otherwise.
FT_STATUS openDevice(std::int32_t deviceIndex, FT_HANDLE& handle);
FT_STATUS setTimeouts(FT_HANDLE handle, std::uint32_t readTimeoutMs, std::uint32_t writeTimeoutMs);
FT_STATUS purge(FT_HANDLE handle, std::uint32_t mask);
FT_STATUS write(FT_HANDLE handle, std::span<std::uint8_t> bytes, std::uint32_t& bytesWritten);
FT_STATUS read(FT_HANDLE handle, std::span<std::uint8_t> into, std::uint32_t& bytesReceived);
FT_STATUS close(FT_HANDLE handle);

}  // namespace zynlink::d2xx
