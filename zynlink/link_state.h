// The process-wide state of the USB link: zero when the library is loaded,
// never freed. A non-null deviceHandle is the open link; there is no other
// flag for it.
#pragma once

#include <cstdint>

#include "d2xx/d2xx.h"

namespace zynlink {

struct LinkState {
    FT_HANDLE deviceHandle = nullptr;
    // The D2XX index the open call of the last connect used.
    std::int32_t deviceIndex = 0;
    // The status of the most recent D2XX call, stored before it is tested.
    FT_STATUS lastUsbStatus = FT_OK;
};

extern constinit LinkState linkState;

inline bool linkOpen() noexcept {
    return linkState.deviceHandle != nullptr;
}

}  // namespace zynlink
