// Turns a register image back into the trigger programs it holds, in the
// terms of the Java arguments: states, phrases with their conditions and
// actions, bus settings. What no program of this system writes is listed
// with its register, instance and value; what the image does not hold is
// listed as unknown.
#pragma once

#include "tools/zynctl/decode_support.h"

namespace zynctl {

// The CAN side: {"bus", "running", "triggerOutput", "states", "phrases",
// "unmapped", "leftovers", "unknown"}.
Json decodeCan(const RegisterImage& image);

// The LIN side: {"bus", "running", "triggerType", "states", "phrases",
// "clearedByCanBusSetup", "unmapped", "leftovers", "unknown"}.
Json decodeLin(const RegisterImage& image);

// Adds what a decoded side found besides its program: "unmapped" (values no
// program writes), "leftovers" (comparators holding a value that no decoded
// evaluator refers to: left over from an earlier program) and "unknown"
// (registers the image does not hold).
void addFindings(Json& side, const RegisterImage& image, FieldReader& fields, bool linSide);

}  // namespace zynctl
