// The exported D2XX calls: the seven the driver binds and FT_SetLatencyTimer,
// which it looks up by name; and ZYN_SelectSimulator, the stand-in's own. Each checks its arguments, finds the device
// behind its handle and leaves the work to the device or the transport. No
// C++ exception leaves a call.
#include <chrono>
#include <cstdint>
#include <span>
#include <utility>

#include "d2xx/d2xx.h"
#include "ftd2xx/diagnostics.h"
#include "ftd2xx/handle_table.h"
#include "ftd2xx/simulator_selection.h"
#include "ftd2xx/transport_selection.h"
#include "sim_link/simulator_address.h"

namespace {

constexpr std::uint32_t kKnownPurgeMask = FT_PURGE_RX | FT_PURGE_TX;
// The latency timers FTDI's D2XX takes; the chip counts in whole milliseconds
// up to 255.
constexpr UCHAR kShortestLatencyMs = 2;

template <typename Work>
FT_STATUS guarded(Work&& work) noexcept {
    try {
        return work();
    } catch (...) {
        return FT_OTHER_ERROR;
    }
}

template <typename Work>
FT_STATUS withDevice(FT_HANDLE handle, Work&& work) noexcept {
    return guarded([&] {
        const ftd2xx::HandleTable::HeldDevice device = ftd2xx::openDevices().find(handle);
        return device ? work(*device) : FT_STATUS{FT_INVALID_HANDLE};
    });
}

}  // namespace

extern "C" {

// Only the device count (FT_LIST_NUMBER_ONLY) is offered: arg1 points to a
// 32-bit count, arg2 is not used.
FT_STATUS D2XX_CALL FT_ListDevices(void* arg1, void* /*arg2*/, uint32_t flags) {
    return guarded([&] {
        if (flags != FT_LIST_NUMBER_ONLY || arg1 == nullptr) {
            return FT_STATUS{FT_INVALID_PARAMETER};
        }
        const ftd2xx::DeviceCount found = ftd2xx::selectTransport()->countDevices();
        if (found.status == FT_OK) {
            *static_cast<std::uint32_t*>(arg1) = found.count;
        }
        return found.status;
    });
}

// *handle is written only on success.
FT_STATUS D2XX_CALL FT_Open(int deviceIndex, FT_HANDLE* handle) {
    return guarded([&] {
        if (handle == nullptr) {
            return FT_STATUS{FT_INVALID_PARAMETER};
        }
        if (deviceIndex < 0) {
            return FT_STATUS{FT_DEVICE_NOT_FOUND};
        }
        ftd2xx::OpenedDevice opened = ftd2xx::selectTransport()->open(static_cast<std::uint32_t>(deviceIndex));
        if (opened.status == FT_OK) {
            *handle = ftd2xx::openDevices().add(std::move(opened.device));
        }
        return opened.status;
    });
}

FT_STATUS D2XX_CALL FT_SetTimeouts(FT_HANDLE handle, uint32_t readTimeoutMs, uint32_t writeTimeoutMs) {
    return withDevice(handle, [&](ftd2xx::Device& device) {
        return device.setTimeouts(
            ftd2xx::Timeouts{std::chrono::milliseconds{readTimeoutMs}, std::chrono::milliseconds{writeTimeoutMs}});
    });
}

FT_STATUS D2XX_CALL FT_SetLatencyTimer(FT_HANDLE handle, UCHAR milliseconds) {
    return withDevice(handle, [&](ftd2xx::Device& device) {
        if (milliseconds < kShortestLatencyMs) {
            return FT_STATUS{FT_INVALID_PARAMETER};
        }
        return device.setLatencyTimer(std::chrono::milliseconds{milliseconds});
    });
}

FT_STATUS D2XX_CALL FT_Purge(FT_HANDLE handle, uint32_t mask) {
    return withDevice(handle, [&](ftd2xx::Device& device) {
        if (mask == 0 || (mask & ~kKnownPurgeMask) != 0) {
            return FT_STATUS{FT_INVALID_PARAMETER};
        }
        if ((mask & FT_PURGE_RX) != 0) {
            if (const FT_STATUS status = device.purgeReceive(); status != FT_OK) {
                return status;
            }
        }
        return (mask & FT_PURGE_TX) != 0 ? device.purgeTransmit() : FT_STATUS{FT_OK};
    });
}

FT_STATUS D2XX_CALL FT_Write(FT_HANDLE handle, void* buffer, uint32_t bytesToWrite, uint32_t* bytesWritten) {
    return withDevice(handle, [&](ftd2xx::Device& device) {
        if (buffer == nullptr || bytesWritten == nullptr) {
            return FT_STATUS{FT_INVALID_PARAMETER};
        }
        const std::span<const std::uint8_t> bytes{static_cast<const std::uint8_t*>(buffer), bytesToWrite};
        return device.write(bytes, *bytesWritten);
    });
}

FT_STATUS D2XX_CALL FT_Read(FT_HANDLE handle, void* buffer, uint32_t bytesToRead, uint32_t* bytesReturned) {
    return withDevice(handle, [&](ftd2xx::Device& device) {
        if (buffer == nullptr || bytesReturned == nullptr) {
            return FT_STATUS{FT_INVALID_PARAMETER};
        }
        const std::span<std::uint8_t> bytes{static_cast<std::uint8_t*>(buffer), bytesToRead};
        return device.read(bytes, *bytesReturned);
    });
}

FT_STATUS D2XX_CALL FT_Close(FT_HANDLE handle) {
    return guarded([&] {
        const ftd2xx::HandleTable::HeldDevice device = ftd2xx::openDevices().remove(handle);
        return device ? device->close() : FT_STATUS{FT_INVALID_HANDLE};
    });
}

FT_STATUS D2XX_CALL ZYN_SelectSimulator(const char* value) {
    return guarded([&] {
        if (value == nullptr || *value == '\0') {
            ftd2xx::selectSimulator(std::nullopt);
            return FT_STATUS{FT_OK};
        }
        std::string why;
        if (!sim_link::parseSimulatorAddress(value, why)) {
            ftd2xx::diagnostic(std::string{"the selected simulator names no simulated module: "} + why);
            return FT_STATUS{FT_INVALID_PARAMETER};
        }
        ftd2xx::selectSimulator(std::string{value});
        return FT_STATUS{FT_OK};
    });
}

}  // extern "C"
