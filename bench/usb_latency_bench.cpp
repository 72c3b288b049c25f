// The round trip of one zynReadModeDataAlt over USB: libZynlink.so on the
// stand-in, through libusb and libftdi1, to the simulated module behind an
// emulated FT232H that holds a short reply until its latency timer runs out.
// Once with the timer at its power-on 16 ms, as a host that never sets it
// would leave it, once with the stand-in's setting. A read reply is always
// short, so the timer sets the round trip.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "tests/support/emulated_ftdi/emulated_ftdi_chip.h"
#include "tests/support/emulated_ftdi/module_model_peer.h"
#include "zynlink/zynlink.h"

namespace {

// The three-bit clocking bracket field that the bus clocking writes first.
constexpr std::uint32_t fieldAddress = 0x800405;
constexpr std::uint32_t fieldBits = 3;

void readRoundTrip(benchmark::State& state, bool latencyTimerAtPowerOn) {
    emulated_ftdi::UsbTestbed testbed;
    emulated_ftdi::ModuleModelPeer module;
    emulated_ftdi::EmulatedFtdiChip chip{testbed};
    chip.attachPeer(&module);
    chip.holdLatencyTimer(latencyTimerAtPowerOn);
    if (zynConnect() != ZYN_OK) {
        state.SkipWithError("zynConnect failed");
        return;
    }
    for (auto _ : state) {
        std::uint32_t detail = 0;
        std::uint32_t value = 0;
        if (zynReadModeDataAlt(fieldAddress, fieldBits, &detail, &value) != ZYN_OK) {
            state.SkipWithError("zynReadModeDataAlt failed");
            break;
        }
        benchmark::DoNotOptimize(value);
    }
    state.counters["latency_timer_ms"] = static_cast<double>(chip.latencyTimer().count());
    zynDisconnect();
}

BENCHMARK_CAPTURE(readRoundTrip, latency_timer_at_power_on, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);
BENCHMARK_CAPTURE(readRoundTrip, latency_timer_set_on_open, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    emulated_ftdi::runUnderUsbEmulation(argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return EXIT_FAILURE;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
