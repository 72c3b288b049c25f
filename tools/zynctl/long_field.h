// A field of a log line kept to a length that a terminal and a page can show:
// the first kLongField bytes, cut back to a whole UTF-8 character, and then
// "… N more bytes". Shorter fields stay as they are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zynctl {

inline constexpr std::size_t kLongField = 4096;

// leftOut: bytes of the field that were dropped before it got here (a line
// longer than the reader keeps), counted among the N more bytes.
std::string cutField(std::string_view field, std::size_t leftOut = 0);

}  // namespace zynctl
