// Standard error as one unbuffered write, so that lines of several threads
// or processes never mix.
#pragma once

#include <string_view>

namespace ftd2xx {

// Writes the bytes with one write call; a failure is not reported: there is
// nowhere left to report it.
void writeStandardError(std::string_view bytes);

}  // namespace ftd2xx
