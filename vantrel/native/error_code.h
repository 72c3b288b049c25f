// The library's last-error code: collects the failures of a series of module
// writes. Never returned to the Java side.
#pragma once

#include <cstdint>

namespace vantrel {

inline constexpr std::int32_t kNoError = 0;
inline constexpr std::int32_t kConnectFailed = 11;  // nConnectToHW could not open the link
inline constexpr std::int32_t kWriteFailed = 13;    // a module write failed

extern std::int32_t errorCode;

}  // namespace vantrel
