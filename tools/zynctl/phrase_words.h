// A phrase's conditions and actions in words, for the text and DOT forms.
#pragma once

#include <string>

#include "tools/zynctl/decode_support.h"

namespace zynctl {

// "standard frame, identifier = 0x123", or "no condition enabled".
std::string conditionWords(const Json& phrase);

// "fire the trigger output and stop, start timer 0", "counter 0 action 1
// (action code 5)" where the Java side names no meaning; empty
// when the phrase acts on nothing but the state.
std::string actionWords(const Json& phrase);

// "stay in state 0" or "go to state 1", seen from the state that watches it.
std::string stateWords(const Json& phrase, std::uint64_t ownState);

bool firesAndStops(const Json& phrase);

}  // namespace zynctl
