// Fields of the module's LIN side that the LIN bus setup and the LIN trigger
// program write by module bit address. Three of them lie at the address of a
// named register and are written by address all the same.
#pragma once

#include <cstdint>

namespace vantrel::lin {

struct Field {
    std::int32_t address;
    std::int32_t bitCount;
};

inline constexpr Field kBusProtocolControlMore{0x80040D, 3};  // "BusProtocolControlMore"
inline constexpr Field kChecksumControl{0x801018, 1};         // "LinProtocolChecksumCtrl"
inline constexpr Field kTransceiverControl{0x8003E0, 5};      // "XcvrControl"
// An unnamed 1-bit field of the LIN block, cleared by the setup and again
// at the end of the trigger program.
inline constexpr Field kLinBlockBit{0x801080, 1};

inline constexpr std::int32_t kLinBusProtocol = 1;  // value of BusProtocolControlMore

}  // namespace vantrel::lin
