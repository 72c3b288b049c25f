#include "bench/d2xx_replay.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace d2xx_replay {
namespace {

// The driver's transfer buffer.
constexpr std::size_t kTransferBytes = 2084;

std::uint32_t argument(const d2xx_double::Call& call, std::size_t index) {
    return index < call.arguments.size() ? static_cast<std::uint32_t>(call.arguments[index]) : 0;
}

}  // namespace

void replay(const std::vector<d2xx_double::Call>& calls, FT_HANDLE& handle) {
    std::array<std::uint8_t, kTransferBytes> buffer{};
    std::uint32_t done = 0;
    for (const d2xx_double::Call& call : calls) {
        switch (call.function) {
            case d2xx_double::Function::listDevices:
                FT_ListDevices(&done, nullptr, argument(call, 0));
                break;
            case d2xx_double::Function::open:
                FT_Open(static_cast<int>(argument(call, 0)), &handle);
                break;
            case d2xx_double::Function::setLatencyTimer:
                FT_SetLatencyTimer(handle, static_cast<UCHAR>(argument(call, 0)));
                break;
            case d2xx_double::Function::setTimeouts:
                FT_SetTimeouts(handle, argument(call, 0), argument(call, 1));
                break;
            case d2xx_double::Function::purge:
                FT_Purge(handle, argument(call, 0));
                break;
            case d2xx_double::Function::write: {
                // Copied in as the driver fills its transfer buffer.
                const std::size_t count = std::min(call.bytes.size(), buffer.size());
                std::memcpy(buffer.data(), call.bytes.data(), count);
                FT_Write(handle, buffer.data(), static_cast<std::uint32_t>(count), &done);
                break;
            }
            case d2xx_double::Function::read:
                FT_Read(handle, buffer.data(), std::min<std::uint32_t>(argument(call, 0), kTransferBytes), &done);
                break;
            case d2xx_double::Function::close:
                FT_Close(handle);
                break;
        }
    }
}

}  // namespace d2xx_replay
