// The round trip of one zynReadModeDataAlt, and one bus-clocking set-up, over
// USB: libZynlink.so on the stand-in, through libusb and libftdi1, to the
// simulated module behind an emulated FT232H that holds a short reply until its latency timer runs out.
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

bool readField() {
    std::uint32_t detail = 0;
    std::uint32_t value = 0;
    const bool done = zynReadModeDataAlt(fieldAddress, fieldBits, &detail, &value) == ZYN_OK;
    benchmark::DoNotOptimize(value);
    return done;
}

// Writes the clocking registers and reads them back until the module has
// taken them: about twenty reads.
bool setUpBusClocking() {
    std::uint32_t actualBitRate = 0;
    std::uint32_t quantaPerBit = 0;
    return zynConfigureBusClocking(0, 500000, &actualBitRate, &quantaPerBit) == ZYN_OK;
}

void overUsb(benchmark::State& state, bool (*operation)(), bool latencyTimerAtPowerOn) {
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
        if (!operation()) {
            state.SkipWithError("the driver call failed");
            break;
        }
    }
    state.counters["latency_timer_ms"] = static_cast<double>(chip.latencyTimer().count());
    zynDisconnect();
}

BENCHMARK_CAPTURE(overUsb, read_latency_timer_at_power_on, readField, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(overUsb, read_latency_timer_set_on_open, readField, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(overUsb, bus_clocking_latency_timer_at_power_on, setUpBusClocking, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(overUsb, bus_clocking_latency_timer_set_on_open, setUpBusClocking, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
