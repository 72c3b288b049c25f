#include <cstdint>
#include <string>

#include "tests/support/emulated_ftdi/chip_identity.h"

namespace emulated_ftdi {
namespace {

enum StringIndex : std::uint8_t { manufacturerIndex = 1, productIndex = 2, serialIndex = 3 };

void put16(std::string& out, unsigned value) {
    out.push_back(static_cast<char>(value & 0xFFu));
    out.push_back(static_cast<char>((value >> 8) & 0xFFu));
}

void putBytes(std::string& out, std::initializer_list<unsigned> bytes) {
    for (const unsigned byte : bytes) {
        out.push_back(static_cast<char>(byte));
    }
}

void putEndpoint(std::string& out, unsigned address, unsigned packetSize) {
    putBytes(out, {7, 5 /* endpoint */, address, 2 /* bulk */});
    put16(out, packetSize);
    putBytes(out, {0});
}

}  // namespace

std::string sysfsDescriptors(const ChipIdentity& chip) {
    std::string out;
    putBytes(out, {18, 1 /* device */});
    put16(out, 0x0200);  // USB 2.0
    putBytes(out, {0, 0, 0, 64});
    put16(out, chip.vendor);
    put16(out, chip.product);
    put16(out, chip.release);
    putBytes(out, {manufacturerIndex, productIndex, serialIndex, 1});

    constexpr unsigned configurationLength = 9 + 9 + 7 + 7;
    putBytes(out, {9, 2 /* configuration */});
    put16(out, configurationLength);
    putBytes(out, {1, 1, 0, 0x80, 45});
    putBytes(out, {9, 4 /* interface */, 0, 0, 2, 0xFF, 0xFF, 0xFF, productIndex});
    putEndpoint(out, 0x81, chip.packetSize);
    putEndpoint(out, 0x02, chip.packetSize);
    return out;
}

std::string stringDescriptor(const ChipIdentity& chip, unsigned index) {
    std::string text;
    switch (index) {
        case 0: {
            std::string languages;
            putBytes(languages, {4, 3});
            put16(languages, 0x0409);  // English (United States)
            return languages;
        }
        case manufacturerIndex:
            text = chip.manufacturer;
            break;
        case productIndex:
            text = chip.productName;
            break;
        case serialIndex:
            text = chip.serial;
            break;
        default:
            return {};
    }
    std::string out;
    putBytes(out, {static_cast<unsigned>(2 + 2 * text.size()), 3});
    for (const char letter : text) {
        put16(out, static_cast<unsigned char>(letter));
    }
    return out;
}

}  // namespace emulated_ftdi
