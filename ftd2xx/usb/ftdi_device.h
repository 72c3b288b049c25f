// An FTDI device opened through libftdi1. libftdi sets the chip up (reset,
// latency timer, purges); the bulk data moves through libusb directly, so
// that every byte that came in is either handed to a read or kept for the
// next one, also when a transfer ends at its timeout.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "ftd2xx/device.h"
#include "ftd2xx/usb/ftdi_resources.h"
#include "ftd2xx/usb/receive_queue.h"

namespace ftd2xx {

// The chip holds a reply shorter than a packet until its latency timer runs
// out (16 ms from power-on), and every read of the driver waits for such a
// reply. 2 ms is the lowest value FTDI's own D2XX accepts, so the module sees
// the same timing under either library; 1 ms would save one more millisecond
// per read but doubles the status-only packets an idle chip sends while a
// read waits.
inline constexpr std::chrono::milliseconds kLatencyTimer{2};

class FtdiDevice final : public Device {
public:
    // Takes a context whose USB device is open; label names the device in
    // diagnostics.
    FtdiDevice(FtdiContextPtr context, std::string label);

    FT_STATUS setTimeouts(Timeouts timeouts) override;
    // The chip's latency timer request; the open sets kLatencyTimer already.
    FT_STATUS setLatencyTimer(std::chrono::milliseconds latency) override;
    FT_STATUS purgeReceive() override;
    FT_STATUS purgeTransmit() override;
    FT_STATUS write(std::span<const std::uint8_t> bytes, std::uint32_t& written) override;
    FT_STATUS read(std::span<std::uint8_t> buffer, std::uint32_t& received) override;
    FT_STATUS close() override;

private:
    // FT_OK while the device is open and still attached.
    FT_STATUS usable() const;
    // Reports a failed USB call and returns its status; a vanished device
    // stays failed.
    FT_STATUS failed(const char* what, int libusbError);
    // The same for a request that libftdi made, with libftdi's text.
    FT_STATUS failedRequest(const char* what);

    FtdiContextPtr context_;  // null once closed
    std::string label_;
    Timeouts timeouts_;
    ReceiveQueue pending_;
    std::vector<std::uint8_t> packets_;  // one IN transfer
    bool gone_{false};
};

}  // namespace ftd2xx
