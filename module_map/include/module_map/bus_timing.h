// The CAN bit timing the host derives from the bus clocking: the
// synchronisation segment ("CanProtocolTimingSyncSeg") grows by one for every
// 25 time quanta per bit. The host writes it, and a log reader knows the
// quanta of the clocking from it.
#pragma once

#include <array>
#include <cstdint>

namespace module_map::bus_timing {

struct SyncSegmentBand {
    std::int32_t maxQuanta;
    std::int32_t syncSegment;
};
inline constexpr std::array<SyncSegmentBand, 9> kSyncSegmentBands{{
    {37, 1},
    {62, 2},
    {87, 3},
    {112, 4},
    {137, 5},
    {162, 6},
    {187, 7},
    {212, 8},
    {237, 9},
}};
inline constexpr std::int32_t kWidestSyncSegment = 10;

constexpr std::int32_t syncSegmentFromQuanta(std::int32_t quanta) {
    for (const SyncSegmentBand& band : kSyncSegmentBands) {
        if (quanta <= band.maxQuanta) {
            return band.syncSegment;
        }
    }
    return kWidestSyncSegment;
}

}  // namespace module_map::bus_timing
