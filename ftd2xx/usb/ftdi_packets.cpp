#include "ftd2xx/usb/ftdi_packets.h"

#include <algorithm>

namespace ftd2xx {

std::size_t transferLengthFor(std::size_t wanted, std::size_t packetSize, std::size_t longest) {
    const std::size_t payload = packetSize - kModemStatusBytes;
    const std::size_t packets = std::max<std::size_t>((wanted + payload - 1) / payload, 1);
    const std::size_t mostPackets = std::max<std::size_t>(longest / packetSize, 1);
    return std::min(packets, mostPackets) * packetSize;
}

std::size_t unpackPackets(std::span<const std::uint8_t> transfer, std::size_t packetSize, std::span<std::uint8_t> out,
                          ReceiveQueue& overflow) {
    std::size_t delivered = 0;
    for (std::size_t start = 0; start < transfer.size(); start += packetSize) {
        const auto packet = transfer.subspan(start, std::min(packetSize, transfer.size() - start));
        if (packet.size() <= kModemStatusBytes) {
            continue;
        }
        const auto data = packet.subspan(kModemStatusBytes);
        const std::size_t fits = std::min(data.size(), out.size() - delivered);
        std::copy_n(data.begin(), fits, out.begin() + static_cast<std::ptrdiff_t>(delivered));
        delivered += fits;
        overflow.append(data.subspan(fits));
    }
    return delivered;
}

}  // namespace ftd2xx
