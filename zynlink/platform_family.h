// Which operating-system family the driver runs on, as far as the choice of
// the D2XX device index cares: on the Windows 9x family the module is the
// second device D2XX lists, everywhere else the first.
#pragma once

#include <cstdint>

namespace zynlink {

enum class PlatformFamily { windows9x, other };

inline constexpr std::int32_t kWindows9xDeviceIndex = 1;
inline constexpr std::int32_t kDefaultDeviceIndex = 0;

// Asks the operating system; one implementation per platform.
PlatformFamily queryPlatformFamily() noexcept;

constexpr std::int32_t deviceIndexFor(PlatformFamily family) noexcept {
    return family == PlatformFamily::windows9x ? kWindows9xDeviceIndex : kDefaultDeviceIndex;
}

}  // namespace zynlink
