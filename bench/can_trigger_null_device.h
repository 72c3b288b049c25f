// A D2XX device for the trigger benchmarks that takes every write at once and
// answers every read request at once, with an echo and zero data words. Each
// write and read makes the one system call a real device cannot avoid: a
// write() to /dev/null.
#pragma once

#include <cstdint>

namespace null_device {

struct Counts {
    std::uint64_t writes = 0;
    std::uint64_t reads = 0;
};

// Transfers since the last reset.
Counts counts();
void resetCounts();

}  // namespace null_device
