// The chip's IN packets: each starts with two modem-status bytes, followed
// by up to packet size - 2 bytes of data. A bulk transfer holds whole packets
// and possibly one short one at its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "ftd2xx/usb/receive_queue.h"

namespace ftd2xx {

inline constexpr std::size_t kModemStatusBytes = 2;

// The transfer length that can carry wanted data bytes in whole packets.
std::size_t transferLengthFor(std::size_t wanted, std::size_t packetSize, std::size_t longest);

// Copies the data of the packets in transfer into out, and what does not fit
// into overflow; returns how many bytes went into out.
std::size_t unpackPackets(std::span<const std::uint8_t> transfer, std::size_t packetSize, std::span<std::uint8_t> out,
                          ReceiveQueue& overflow);

}  // namespace ftd2xx
