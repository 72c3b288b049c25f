// The CAN condition kinds of the Java side (conditionType) and what each of
// them writes into its phrase in each of the three CAN programs. One row per
// kind: where the programs differ, the columns show it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace vantrel {

enum class CanConditionKind : std::int16_t {
    busEvent = 1,               // an event on the bus, seen by event-type comparator 0
    frameWithId = 2,            // a frame of the given identifier and format
    frameData = 3,              // data bytes under a mask
    frameWithIdAndData = 4,     // identifier and format, and data bytes
    frameWithIdDataAndDlc = 5,  // as frameWithIdAndData, and the data length code
    remoteFrame = 6,            // a remote frame, of standard or extended format
    errorFlag14 = 7,            // flag 14 of the frame error information
    errorFlag3 = 8,             // flag 3 of the frame error information
    frameErrorFlag5 = 9,        // flag 5 of the error information, in a frame of the given identifier
    errorFlag0 = 10,            // flag 0 of the frame error information
    frameErrorFlag2 = 11,       // flag 2 of the error information, in a frame of the given identifier
    frameErrorFlag6 = 12,       // flag 6 of the error information, in a frame of the given identifier
    frameTypeFlag1 = 13,        // bit 1 of the frame type
    timer0Reached = 14,         // timer 0 against its bound (Advanced only)
    timer1Reached = 15,         // timer 1 against its bound (Advanced only)
    counter0Reached = 16,       // counter 0 against its bound (Advanced only)
    counter1Reached = 17,       // counter 1 against its bound (Advanced only)
    unused = 18,                // the condition slot is not used
};

// The conditionType the Java side passes for a kind.
constexpr std::int16_t conditionTypeOf(CanConditionKind kind) {
    return static_cast<std::int16_t>(kind);
}

// The parts a kind writes into its phrase, in this order when it writes
// several: event, error information, frame type, data, data length code,
// frame-type flag 1, timer or counter.
enum class ConditionPart : std::uint16_t {
    none = 0,
    event = 1U << 0,
    errorInfo = 1U << 1,  // the kind's flag in the error-information comparator
    frameType = 1U << 2,  // the frame format as frame-type code (3 or 4 for a remote frame)
    data = 1U << 3,
    dlc = 1U << 4,
    frameTypeFlag1 = 1U << 5,
    timer0 = 1U << 6,
    timer1 = 1U << 7,
    counter0 = 1U << 8,
    counter1 = 1U << 9,
};

constexpr ConditionPart operator|(ConditionPart a, ConditionPart b) {
    return static_cast<ConditionPart>(static_cast<std::uint16_t>(a) | static_cast<std::uint16_t>(b));
}

// Whether parts holds part, or any of several parts.
constexpr bool has(ConditionPart parts, ConditionPart part) {
    return (static_cast<std::uint16_t>(parts) & static_cast<std::uint16_t>(part)) != 0;
}

struct CanConditionKindRow {
    CanConditionKind kind;
    bool identifier;             // an enabled identifier comparison is written, in every program
    std::int32_t errorInfoFlag;  // bit of the 16-bit error-information mask, or -1
    ConditionPart normal;
    ConditionPart logical;
    ConditionPart advanced;
};

namespace condition_kind_table {
using K = CanConditionKind;
using P = ConditionPart;
inline constexpr P kDataDlc = P::data | P::dlc;

// clang-format off
inline constexpr std::array kRows{
    //                  kind                      identifier  flag  Normal                              Logical            Advanced
    CanConditionKindRow{K::busEvent,              false,      -1,   P::event,                           P::event,          P::event},
    CanConditionKindRow{K::frameWithId,           true,       -1,   P::frameType,                       P::none,           P::none},
    CanConditionKindRow{K::frameData,             false,      -1,   P::data,                            P::data,           P::data},
    CanConditionKindRow{K::frameWithIdAndData,    true,       -1,   P::frameType | P::data,             P::data,           P::data},
    CanConditionKindRow{K::frameWithIdDataAndDlc, true,       -1,   P::frameType | kDataDlc,            kDataDlc,          kDataDlc},
    CanConditionKindRow{K::remoteFrame,           true,       -1,   P::frameType,                       P::frameType,      P::frameType},
    CanConditionKindRow{K::errorFlag14,           false,      14,   P::errorInfo,                       P::none,           P::none},
    CanConditionKindRow{K::errorFlag3,            false,       3,   P::errorInfo,                       P::none,           P::none},
    CanConditionKindRow{K::frameErrorFlag5,       true,        5,   P::errorInfo | P::frameType,        P::none,           P::none},
    CanConditionKindRow{K::errorFlag0,            false,       0,   P::errorInfo,                       P::none,           P::none},
    CanConditionKindRow{K::frameErrorFlag2,       true,        2,   P::errorInfo | P::frameType,        P::none,           P::none},
    CanConditionKindRow{K::frameErrorFlag6,       true,        6,   P::errorInfo | P::frameType,        P::none,           P::none},
    CanConditionKindRow{K::frameTypeFlag1,        false,      -1,   P::frameTypeFlag1,                  P::frameTypeFlag1, P::frameTypeFlag1},
    CanConditionKindRow{K::timer0Reached,         false,      -1,   P::none,                            P::none,           P::timer0},
    CanConditionKindRow{K::timer1Reached,         false,      -1,   P::none,                            P::none,           P::timer1},
    CanConditionKindRow{K::counter0Reached,       false,      -1,   P::none,                            P::none,           P::counter0},
    CanConditionKindRow{K::counter1Reached,       false,      -1,   P::none,                            P::none,           P::counter1},
};
// clang-format on
}  // namespace condition_kind_table

// A kind outside the table (unused included) writes nothing.
inline constexpr CanConditionKindRow kNoConditionKind{
    CanConditionKind::unused, false, -1, ConditionPart::none, ConditionPart::none, ConditionPart::none};

constexpr const CanConditionKindRow& conditionKind(std::int32_t kind) {
    const auto& rows = condition_kind_table::kRows;
    const auto* row = std::ranges::find_if(
        rows, [kind](const CanConditionKindRow& r) { return static_cast<std::int32_t>(r.kind) == kind; });
    return row != rows.end() ? *row : kNoConditionKind;
}

// The kinds that compare data bytes: only they pack their data.
constexpr bool conditionUsesData(std::int32_t kind) {
    return has(conditionKind(kind).normal, ConditionPart::data);
}

// Frame-type codes of encodeCanFrameType. A frameFormat of 1 (standard) or 2
// (extended) is passed as it is; a remote frame has the codes 3 and 4.
inline constexpr std::int32_t kStandardFrameFormat = 1;
inline constexpr std::int32_t kStandardRemoteFrameType = 3;
inline constexpr std::int32_t kExtendedRemoteFrameType = 4;

// The frame-type code a kind's frame-type condition is written with.
constexpr std::int32_t frameTypeCodeFor(std::int32_t kind, std::int32_t frameFormat) {
    if (kind == conditionTypeOf(CanConditionKind::remoteFrame)) {
        return frameFormat == kStandardFrameFormat ? kStandardRemoteFrameType : kExtendedRemoteFrameType;
    }
    return frameFormat;
}

}  // namespace vantrel
