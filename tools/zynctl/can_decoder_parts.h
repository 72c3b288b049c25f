// The parts of the CAN trigger program's decoder, by what they decode: the
// bus with its clocking and the trigger output (can_bus_decoder.cpp), the
// conditions of a phrase (can_condition_decoder.cpp), and the states with
// the phrases' actions (can_state_decoder.cpp). Each reads through the
// decoder's one FieldReader; the order of the calls is the order of its
// unknown and unmapped lists.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/zynctl/decode_support.h"

namespace zynctl {

// {"busProtocol", "transceiver", "vbatEnable", "vbatSenseSource",
// "samplePointLocation", "numSamplePoints", "syncJumpWidth", "syncSegment",
// "ackEnable", "errorFrameEnable", "clocking"}.
Json decodeCanBus(FieldReader& fields);

// {"initialValue", "pulseBehavior", "duration", "synchronization"}.
Json decodeTriggerOutput(FieldReader& fields);

// The states a program wrote, each {"state", "slots", "phrases"}, and the
// phrases they watch, in the order they are first named.
struct CanStates {
    Json list = Json::array();
    std::vector<std::uint32_t> phrases;
};
CanStates decodeCanStates(FieldReader& fields);

// Marks each state of can["states"] "reachable" or not: state 0 is, and so
// is every state a phrase of a reachable state goes to.
void markReachableStates(Json& can);

// The enabled conditions of phrase p.
Json decodeCanConditions(FieldReader& fields, std::uint32_t p);

// Adds the phrase's "actions" and "nextState".
void decodeCanActions(FieldReader& fields, std::uint32_t p, Json& phrase);

}  // namespace zynctl
