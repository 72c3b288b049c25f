// One opened D2XX device, whatever carries its bytes. The exported D2XX calls
// hand out pointers to these objects as handles.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>

#include "d2xx/d2xx.h"

namespace ftd2xx {

// Both timeouts start at libftdi's own default until FT_SetTimeouts is called.
inline constexpr std::chrono::milliseconds kDefaultTimeout{5000};

// A timeout of zero takes what can be done at once and never waits.
struct Timeouts {
    std::chrono::milliseconds read{kDefaultTimeout};
    std::chrono::milliseconds write{kDefaultTimeout};
};

class Device {
public:
    Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    virtual ~Device() = default;

    virtual FT_STATUS setTimeouts(Timeouts timeouts) = 0;
    // How long the chip holds a reply shorter than a packet. A link without
    // such a chip (the simulated module answers at once) accepts any value.
    virtual FT_STATUS setLatencyTimer(std::chrono::milliseconds latency);
    // Discards the bytes that have arrived and were not read.
    virtual FT_STATUS purgeReceive() = 0;
    // Drops bytes queued for sending that have not left yet.
    virtual FT_STATUS purgeTransmit() = 0;
    // Sends until everything is out or the write timeout runs out; written
    // says how many bytes left.
    virtual FT_STATUS write(std::span<const std::uint8_t> bytes, std::uint32_t& written) = 0;
    // Returns once buffer is full or the read timeout has run out, with the
    // count of what arrived (FT_OK also for a short count).
    virtual FT_STATUS read(std::span<std::uint8_t> buffer, std::uint32_t& received) = 0;
    // Releases the link; later calls on the device fail. The destructor closes
    // a device that is still open.
    virtual FT_STATUS close() = 0;
};

inline FT_STATUS Device::setLatencyTimer(std::chrono::milliseconds /*latency*/) {
    return FT_OK;
}

}  // namespace ftd2xx
