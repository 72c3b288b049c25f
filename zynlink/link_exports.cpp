// zynConnect and zynDisconnect: opening and closing the USB link.
#include "zynlink/zynlink.h"

#include <cstdint>

#include "zynlink/d2xx_binding.h"
#include "zynlink/link_state.h"
#include "zynlink/platform_family.h"

namespace zynlink {
namespace {

// A read or write that cannot complete within these returns short.
constexpr std::uint32_t kReadTimeoutMs = 300;
constexpr std::uint32_t kWriteTimeoutMs = 300;

// A second connect would otherwise lose the open handle and leave the device
// held until the process ends.
void closeOpenLink() {
    if (linkOpen()) {
        d2xx::close(linkState.deviceHandle);
        linkState.deviceHandle = nullptr;
    }
}

}  // namespace
}  // namespace zynlink

extern "C" {

int32_t zynConnect(void) {
    using namespace zynlink;
    closeOpenLink();
    linkState.deviceIndex = deviceIndexFor(queryPlatformFamily());

    std::uint32_t deviceCount = 0;
    if (d2xx::countDevices(deviceCount) != FT_OK || deviceCount == 0) {
        return ZYN_FAILED;
    }
    if (d2xx::openDevice(linkState.deviceIndex, linkState.deviceHandle) != FT_OK) {
        return ZYN_FAILED;
    }
    // From here a failure leaves the device open; zynDisconnect closes it.
    if (d2xx::setTimeouts(linkState.deviceHandle, kReadTimeoutMs, kWriteTimeoutMs) != FT_OK) {
        return ZYN_FAILED;
    }
    if (d2xx::purge(linkState.deviceHandle, FT_PURGE_RX) != FT_OK) {
        return ZYN_FAILED;
    }
    return ZYN_OK;
}

int32_t zynDisconnect(void) {
    using namespace zynlink;
    if (!linkOpen()) {
        return ZYN_FAILED;
    }
    const FT_STATUS status = d2xx::close(linkState.deviceHandle);
    linkState.deviceHandle = nullptr;
    return status == FT_OK ? ZYN_OK : ZYN_FAILED;
}

}  // extern "C"
