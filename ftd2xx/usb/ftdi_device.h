// An FTDI device opened through libftdi1.
#pragma once

#include "ftd2xx/device.h"
#include "ftd2xx/usb/ftdi_resources.h"

namespace ftd2xx {

class FtdiDevice final : public Device {
public:
    // Takes a context whose USB device is open.
    explicit FtdiDevice(FtdiContextPtr context);

    FT_STATUS setTimeouts(Timeouts timeouts) override;
    FT_STATUS purgeReceive() override;
    FT_STATUS purgeTransmit() override;
    FT_STATUS write(std::span<const std::uint8_t> bytes, std::uint32_t& written) override;
    FT_STATUS read(std::span<std::uint8_t> buffer, std::uint32_t& received) override;
    FT_STATUS close() override;

private:
    FtdiContextPtr context_;  // null once closed
    Timeouts timeouts_;
};

}  // namespace ftd2xx
