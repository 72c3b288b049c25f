// Diagnostics of the stand-in for people bringing a module up: with
// ZYN_DEBUG=1 in the environment every event (the transport chosen, what a
// listing found, the text of a failure) becomes one line on standard error.
// Without it nothing is printed. What the D2XX calls return is the same
// either way.
#pragma once

#include <string_view>

namespace ftd2xx {

inline constexpr const char* kDebugVariable = "ZYN_DEBUG";

// Read once per process, the first time it is asked.
bool diagnosticsEnabled();

// Writes "libftd2xx: <text>" and a line end in one write, when enabled.
void diagnostic(std::string_view text);

}  // namespace ftd2xx
