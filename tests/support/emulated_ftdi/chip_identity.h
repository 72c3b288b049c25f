// What an emulated FTDI chip shows of itself on the bus, and where it sits.
#pragma once

#include <cstdint>
#include <string>

namespace emulated_ftdi {

struct ChipIdentity {
    std::uint16_t vendor{0x0403};
    std::uint16_t product{0x6014};
    std::uint16_t release{0x0900};  // bcdDevice: libftdi tells the chip type by it
    std::string manufacturer{"FTDI"};
    std::string productName{"Single RS232-HS"};
    std::string serial{"FT5ZYN01"};
    std::uint16_t packetSize{512};  // 512 on high speed, 64 on full speed
    unsigned speedMbps{480};
    unsigned bus{1};
    unsigned address{2};
    unsigned port{1};
    // Whether the kernel's ftdi_sio driver holds the interface when plugged in.
    bool boundToSerialDriver{true};
};

// The FT232H: high speed, 512-byte packets.
inline ChipIdentity ft232h() {
    return ChipIdentity{};
}

// The FT232R, as on a common USB serial adapter: full speed, 64-byte packets.
inline ChipIdentity ft232r() {
    ChipIdentity chip;
    chip.product = 0x6001;
    chip.release = 0x0600;
    chip.productName = "FT232R USB UART";
    chip.serial = "A10KX7QB";
    chip.packetSize = 64;
    chip.speedMbps = 12;
    chip.address = 3;
    chip.port = 2;
    return chip;
}

// USB descriptors as sysfs shows them: device, then the whole configuration.
std::string sysfsDescriptors(const ChipIdentity& chip);
// The string descriptor with this index (0: the language list), or empty.
std::string stringDescriptor(const ChipIdentity& chip, unsigned index);

}  // namespace emulated_ftdi
