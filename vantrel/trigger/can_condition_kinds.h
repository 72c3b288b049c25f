// What the CAN condition kinds of the Java side have in common across the
// Normal and Logical programs.
#pragma once

#include <cstdint>

namespace vantrel {

// Frame-type codes of encodeCanFrameType. A frameFormat of 1 (standard) or 2
// (extended) is passed as it is; kind 6 selects the codes 3 and 4 instead.
inline constexpr std::int32_t kStandardFrameFormat = 1;
inline constexpr std::int32_t kStandardKind6FrameType = 3;
inline constexpr std::int32_t kExtendedKind6FrameType = 4;
inline constexpr std::int16_t kKind6 = 6;

// The kinds whose condition names a frame identifier: 2, 4, 5, 6, 9, 11, 12.
constexpr bool conditionUsesIdentifier(std::int32_t kind) {
    return kind == 2 || kind == 4 || kind == 5 || kind == 6 || kind == 9 || kind == 11 ||
           kind == 12;
}

// The kinds that compare data bytes (3, 4, 5): only they pack their data.
constexpr bool conditionUsesData(std::int32_t kind) {
    return kind == 3 || kind == 4 || kind == 5;
}

// The frame-type code a kind's frame-type condition is written with.
constexpr std::int32_t frameTypeCodeFor(std::int32_t kind, std::int32_t frameFormat) {
    if (kind == kKind6) {
        return frameFormat == kStandardFrameFormat ? kStandardKind6FrameType
                                                   : kExtendedKind6FrameType;
    }
    return frameFormat;
}

}  // namespace vantrel
