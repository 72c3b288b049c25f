// What the CAN condition encoders write into the module's comparators and
// evaluators besides the operator codes: the frame-type, event-type and
// data-length-code masks, where a standard identifier sits, how an evaluator
// holds operand code and comparator, and the code of each bus selection.
#pragma once

#include <array>
#include <cstdint>

namespace module_map::condition {

// "TRMaskCanFrameTypeMR" has one bit per frame-type code: 1 standard and 2
// extended frame, 3 and 4 the remote frames of either format.
struct FrameTypeMask {
    std::int32_t code;
    std::int32_t mask;
};
inline constexpr std::array kFrameTypeMasks{
    FrameTypeMask{1, 4},
    FrameTypeMask{2, 8},
    FrameTypeMask{3, 16},
    FrameTypeMask{4, 32},
};
// Bit 1, which no frame-type code selects; the programs write it directly.
inline constexpr std::uint32_t kFrameTypeFlag1Mask = 2;

// Every event condition uses comparator 0 of "TRMaskCanEventTypeMR", with
// this mask.
inline constexpr std::uint32_t kEventTypeComparator = 0;
inline constexpr std::uint32_t kEventTypeMask = 4;

// An 11-bit standard identifier sits in the top bits of the 29-bit
// identifier comparator.
inline constexpr unsigned kStandardIdentifierShift = 18;

// "TRMaskCanFrameDlcMR" has one bit per data length code 0 to 8; any other
// code selects bit 9, just above the register, which no frame matches.
inline constexpr std::int32_t kMaxDataLengthCode = 8;
inline constexpr std::int32_t kOutOfRangeDlcBit = kMaxDataLengthCode + 1;

// The data, timer and counter evaluators hold operand code OR comparator
// (comparators 0 to 3 in bits 0 and 1); the identifier evaluators hold the
// code shifted left by 2 above a comparator 0 to 15 in bits 0 to 3.
inline constexpr std::uint32_t kDataComparatorBits = 0x3;
inline constexpr unsigned kIdCodeShift = 2;
inline constexpr std::uint32_t kIdComparatorBits = 0xF;

// "BusProtocolControl" for the bus selections 1 to 3 of the Java side.
struct BusProtocolCode {
    std::int32_t busProtocol;
    std::uint32_t code;
};
inline constexpr std::array kBusProtocolCodes{
    BusProtocolCode{1, 4},
    BusProtocolCode{2, 8},
    BusProtocolCode{3, 12},
};

}  // namespace module_map::condition
