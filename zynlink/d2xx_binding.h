// The one way the driver calls D2XX. Each of the seven bound calls stores
// its status in linkState.lastUsbStatus and returns it. How they are bound to
// the D2XX library (by name here, by ordinal on Windows) stays behind this
// seam, as does the lookup of the functions a library may lack.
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

// The chip's latency timer through FT_SetLatencyTimer, when the library
// offers it; a library without it gets no call. Its status is not stored:
// the link works either way, only slower.
void setLatencyTimerIfOffered(FT_HANDLE handle, std::uint8_t milliseconds);

}  // namespace zynlink::d2xx
