// zynConnect and zynDisconnect: opening and closing the USB link.
#include "zynlink/zynlink.h"

#include <cstdint>

#include "zynlink/d2xx_binding.h"
#include "zynlink/export_lock.h"
#include "zynlink/link_state.h"
#include "zynlink/platform_family.h"

namespace zynlink {
namespace {

// A read or write that cannot complete within these returns short.
constexpr std::uint32_t kReadTimeoutMs = 300;
constexpr std::uint32_t kWriteTimeoutMs = 300;
// Each register read waits for a short reply, which the chip holds until its
// latency timer runs out: 16 ms as it starts, and FTDI's own library leaves
// it there. Below 2 ms the chip's replies are no sooner on full-speed USB.
constexpr std::uint8_t kLatencyTimerMs = 2;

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
    const zynlink::ExportLock serialized;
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
    d2xx::setLatencyTimerIfOffered(linkState.deviceHandle, kLatencyTimerMs);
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
    const zynlink::ExportLock serialized;
    using namespace zynlink;
    if (!linkOpen()) {
        return ZYN_FAILED;
    }
    const FT_STATUS status = d2xx::close(linkState.deviceHandle);
    linkState.deviceHandle = nullptr;
    return status == FT_OK ? ZYN_OK : ZYN_FAILED;
}

}  // extern "C"
