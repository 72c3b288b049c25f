// The six LIN timing values, numbered 1 to 6 as nSetLINTimingInformation
// receives them (entry 0 holds value 1).
#pragma once

#include <array>
#include <cstdint>

namespace vantrel {

using LinTiming = std::array<std::int32_t, 6>;

}  // namespace vantrel
