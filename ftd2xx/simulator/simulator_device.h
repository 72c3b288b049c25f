// The simulated module, reached over a connected Unix-domain stream socket
// (on Windows a loopback TCP connection).
// The bytes on the socket are exactly those that would cross USB.
#pragma once

#include "ftd2xx/device.h"
#include "ftd2xx/simulator/simulator_socket.h"

namespace ftd2xx {

class SimulatorDevice final : public Device {
public:
    explicit SimulatorDevice(SimulatorSocket socket);

    FT_STATUS setTimeouts(Timeouts timeouts) override;
    FT_STATUS purgeReceive() override;
    FT_STATUS purgeTransmit() override;
    // A dropped connection gives FT_IO_ERROR, never SIGPIPE.
    FT_STATUS write(std::span<const std::uint8_t> bytes, std::uint32_t& written) override;
    FT_STATUS read(std::span<std::uint8_t> buffer, std::uint32_t& received) override;
    FT_STATUS close() override;

private:
    SimulatorSocket socket_;  // invalid once closed
    Timeouts timeouts_;
};

}  // namespace ftd2xx
