#include "zynlink/platform_family.h"

namespace zynlink {

// A POSIX system has no Windows version to ask for.
PlatformFamily queryPlatformFamily() noexcept {
    return PlatformFamily::other;
}

}  // namespace zynlink
