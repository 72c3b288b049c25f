// The CPU time one bus-clocking query spends beside its wall time, against
// the simulated module in process. The query pauses 2 to 3 seconds; that
// pause must leave the CPU nearly idle (goal: CPU below 2 % of wall time).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/d2xx/d2xx_double.h"
#include "tests/support/module/module_peer.h"
#include "vantrel/log/log_writer.h"
#include "vantrel/native/module_controller.h"

namespace {

constexpr std::int32_t kRequestedBitRate = 500000;
constexpr double kPercent = 100.0;

std::chrono::microseconds processCpuTime() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto toMicroseconds = [](const timeval& t) {
        return std::chrono::seconds{t.tv_sec} + std::chrono::microseconds{t.tv_usec};
    };
    return toMicroseconds(usage.ru_utime) + toMicroseconds(usage.ru_stime);
}

// The log goes where a real run writes it: a file, one open and close a line.
class BenchmarkLog {
public:
    BenchmarkLog() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quanta-bench.XXXXXX").string();
        directory_ = mkdtemp(pattern.data());
        vantrel::setLogFilePath((directory_ / "Vantrel.log").string());
    }
    ~BenchmarkLog() {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
    BenchmarkLog(const BenchmarkLog&) = delete;
    BenchmarkLog& operator=(const BenchmarkLog&) = delete;

private:
    std::filesystem::path directory_;
};

void quantaQuery(benchmark::State& state) {
    const BenchmarkLog log;
    d2xx_double::reset();
    ModulePeer module;
    d2xx_double::attachPeer(&module);
    vantrel::ModuleController& controller = *vantrel::theController;

    std::chrono::microseconds cpu{0};
    std::chrono::steady_clock::duration wall{0};
    for (auto _ : state) {
        controller.requestedBitRate = kRequestedBitRate;
        const auto cpuBefore = processCpuTime();
        const auto wallBefore = std::chrono::steady_clock::now();
        const bool queried = controller.getNumberOfQuanta();
        wall += std::chrono::steady_clock::now() - wallBefore;
        cpu += processCpuTime() - cpuBefore;
        benchmark::DoNotOptimize(queried);
        if (!queried || controller.quantaPerBit == 0) {
            state.SkipWithError("the query did not reach the simulated module");
            break;
        }
    }
    d2xx_double::attachPeer(nullptr);

    const double wallUs = static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(wall).count());
    state.counters["cpu_ms"] = static_cast<double>(cpu.count()) / 1000.0 / static_cast<double>(state.iterations());
    state.counters["cpu_percent_of_wall"] = wallUs > 0 ? kPercent * static_cast<double>(cpu.count()) / wallUs : 0;
}

BENCHMARK(quantaQuery)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
