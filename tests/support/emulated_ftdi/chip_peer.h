// The far side of an emulated FTDI chip: whatever is wired to its UART or
// FIFO pins.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace emulated_ftdi {

class ChipPeer {
public:
    virtual ~ChipPeer() = default;
    // Takes what the host wrote; appends what the peer answers at once.
    virtual void receive(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& answer) = 0;
};

}  // namespace emulated_ftdi
