// What the process-wide call locks add to a call nobody else is making: the
// native-call lock once per native method, the driver's export lock once per
// driver call. zynGetDllVersion, which does no transfer, shows the export
// lock inside a real export. Both locks serve callers in arrival order; the
// contended run shows the longest any one caller waited among threads that
// call without pause (with a plain mutex a caller could wait for seconds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>

#include "vantrel/native/native_call_lock.h"
#include "zynlink/export_lock.h"
#include "zynlink/zynlink.h"

namespace {

void nativeCallLock(benchmark::State& state) {
    for (auto _ : state) {
        const vantrel::NativeCallLock serialized;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(nativeCallLock);

// Every thread calls again at once, as a busy application's threads do.
void nativeCallLockContended(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Clock::duration longest{};
    for (auto _ : state) {
        const Clock::time_point arrived = Clock::now();
        const vantrel::NativeCallLock serialized;
        longest = std::max(longest, Clock::now() - arrived);
        benchmark::ClobberMemory();
    }
    state.counters["longestWaitUs"] =
        benchmark::Counter(static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(longest).count()),
                           benchmark::Counter::kAvgThreads);
}
BENCHMARK(nativeCallLockContended)->Threads(4)->Threads(16)->UseRealTime();

void exportLock(benchmark::State& state) {
    for (auto _ : state) {
        const zynlink::ExportLock serialized;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(exportLock);

void versionExport(benchmark::State& state) {
    std::array<std::uint16_t, 2> version{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(zynGetDllVersion(version.data()));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(versionExport);

}  // namespace

BENCHMARK_MAIN();
