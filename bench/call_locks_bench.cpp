// What the process-wide call locks add to a call nobody else is making: the
// native-call lock once per native method, the driver's export lock once per
// driver call. zynGetDllVersion, which does no transfer, shows the export
// lock inside a real export.
#include <benchmark/benchmark.h>

#include <array>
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
