#include "zynlink/d2xx_binding.h"

#include "zynlink/link_state.h"
#include "zynlink/optional_d2xx.h"

namespace zynlink::d2xx {
namespace {

FT_STATUS stored(FT_STATUS status) noexcept {
    linkState.lastUsbStatus = status;
    return status;
}

std::uint32_t byteCount(std::span<std::uint8_t> bytes) noexcept {
    // Every buffer the driver hands over is its transfer buffer of 2084 bytes.
    return static_cast<std::uint32_t>(bytes.size());
}

}  // namespace

FT_STATUS countDevices(std::uint32_t& count) {
    // D2XX writes into the second location only for other list flags.
    std::uint32_t unused = 0;
    return stored(FT_ListDevices(&count, &unused, FT_LIST_NUMBER_ONLY));
}

FT_STATUS openDevice(std::int32_t deviceIndex, FT_HANDLE& handle) {
    FT_HANDLE opened = nullptr;
    const FT_STATUS status = stored(FT_Open(deviceIndex, &opened));
    if (status == FT_OK) {
        handle = opened;
    }
    return status;
}

FT_STATUS setTimeouts(FT_HANDLE handle, std::uint32_t readTimeoutMs, std::uint32_t writeTimeoutMs) {
    return stored(FT_SetTimeouts(handle, readTimeoutMs, writeTimeoutMs));
}

FT_STATUS purge(FT_HANDLE handle, std::uint32_t mask) {
    return stored(FT_Purge(handle, mask));
}

FT_STATUS write(FT_HANDLE handle, std::span<std::uint8_t> bytes, std::uint32_t& bytesWritten) {
    bytesWritten = 0;
    return stored(FT_Write(handle, bytes.data(), byteCount(bytes), &bytesWritten));
}

FT_STATUS read(FT_HANDLE handle, std::span<std::uint8_t> into, std::uint32_t& bytesReceived) {
    bytesReceived = 0;
    return stored(FT_Read(handle, into.data(), byteCount(into), &bytesReceived));
}

FT_STATUS close(FT_HANDLE handle) {
    return stored(FT_Close(handle));
}

void setLatencyTimerIfOffered(FT_HANDLE handle, std::uint8_t milliseconds) {
    if (const FT_SetLatencyTimerFunction setLatencyTimer = findSetLatencyTimer(); setLatencyTimer != nullptr) {
        static_cast<void>(setLatencyTimer(handle, milliseconds));
    }
}

}  // namespace zynlink::d2xx
