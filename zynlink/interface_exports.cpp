// The exports that do no transfer work.
#include "zynlink/zynlink.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

constexpr std::size_t kInterfaceWordCount = 8;
constexpr std::uint16_t kVersionMajor = 1;
constexpr std::uint16_t kVersionMinor = 0;

}  // namespace

extern "C" {

int32_t zynInitializeInterface(uint16_t* words) {
    if (words == nullptr) {
        return ZYN_FAILED;
    }
    std::fill_n(words, kInterfaceWordCount, std::uint16_t{0});
    return ZYN_OK;
}

int32_t zynGetDllVersion(uint16_t* version) {
    if (version == nullptr) {
        return ZYN_FAILED;
    }
    version[0] = kVersionMajor;
    version[1] = kVersionMinor;
    return ZYN_OK;
}

// This module generation has neither adjustable DACs nor loadable firmware.
int32_t zynCalibrateDacs(void) { return ZYN_FAILED; }

int32_t zynUpdateFpgaFirmware(void) { return ZYN_FAILED; }

}  // extern "C"
