// The round trip of one zynReadModeDataAlt, and one bus-clocking set-up, over
// USB: libZynlink.so on the stand-in, through libusb and libftdi1, to the
// simulated module behind an emulated FT232H that holds a short reply until its latency timer runs out.
// A read reply is always short, so the timer sets the round trip. Three hosts:
//   latency_timer_at_power_on  16 ms throughout: a library that never sets the
//                              timer, under a driver that does not either
//   ftdi_open_then_driver_call the open leaves 16 ms, as FTDI's own library's
//                              does, and the driver's FT_SetLatencyTimer after
//                              it sets 2 ms (the stand-in exports the function)
//   latency_timer_set_on_open  the stand-in's open sets 2 ms itself
// Goal: a bus-clocking set-up on FTDI's library within 2.5 times the
// stand-in's, which the middle case shows for the timer.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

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

enum class Host { timerAtPowerOn, ftdiOpenThenDriverCall, timerSetOnOpen };

void overUsb(benchmark::State& state, bool (*operation)(), Host host) {
    emulated_ftdi::UsbTestbed testbed;
    emulated_ftdi::ModuleModelPeer module;
    emulated_ftdi::EmulatedFtdiChip chip{testbed};
    chip.attachPeer(&module);
    chip.holdLatencyTimer(host == Host::timerAtPowerOn);
    // The stand-in's open makes the first request; FTDI's makes none.
    chip.ignoreLatencyRequests(host == Host::ftdiOpenThenDriverCall ? 1 : 0);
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

struct Case {
    const char* name;
    bool (*operation)();
    Host host;
};

constexpr Case kCases[] = {
    {"read_latency_timer_at_power_on", readField, Host::timerAtPowerOn},
    {"read_ftdi_open_then_driver_call", readField, Host::ftdiOpenThenDriverCall},
    {"read_latency_timer_set_on_open", readField, Host::timerSetOnOpen},
    {"bus_clocking_latency_timer_at_power_on", setUpBusClocking, Host::timerAtPowerOn},
    {"bus_clocking_ftdi_open_then_driver_call", setUpBusClocking, Host::ftdiOpenThenDriverCall},
    {"bus_clocking_latency_timer_set_on_open", setUpBusClocking, Host::timerSetOnOpen},
};

void registerCases() {
    for (const Case& c : kCases) {
        benchmark::RegisterBenchmark((std::string("overUsb/") + c.name).c_str(), overUsb, c.operation, c.host)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

}  // namespace

int main(int argc, char** argv) {
    emulated_ftdi::runUnderUsbEmulation(argv);
    registerCases();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return EXIT_FAILURE;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
