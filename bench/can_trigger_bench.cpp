// The host cost of one Normal and one Logical CAN trigger program, against a
// device that takes every transfer at once, beside a baseline that makes only
// the system calls the program cannot avoid: open, append and close of the
// log file for every log line, one write() to a device for every transfer.
// Goal: each program within 1.25 times its baseline.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <string>
#include <string_view>

#include "bench/can_trigger_null_device.h"
#include "vantrel/log/log_writer.h"
#include "vantrel/native/module_controller.h"

namespace {

class BenchmarkDirectory {
public:
    BenchmarkDirectory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "can-trigger-bench.XXXXXX").string();
        directory_ = mkdtemp(pattern.data());
    }
    ~BenchmarkDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
    BenchmarkDirectory(const BenchmarkDirectory&) = delete;
    BenchmarkDirectory& operator=(const BenchmarkDirectory&) = delete;

    std::string file(std::string_view name) const { return (directory_ / name).string(); }

private:
    std::filesystem::path directory_;
};

// The fullest Normal condition: identifier, frame type, data and dlc.
void setNormalCondition(vantrel::CanTriggerSettings& settings) {
    settings.conditionType[0] = 5;
    settings.frameFormat[0] = 1;
    settings.idEnabled[0] = true;
    settings.idOperator[0] = 7;
    settings.idValue1[0] = 0x120;
    settings.idValue2[0] = 0x130;
    settings.dataOperator[0] = 8;
    settings.dlc[0] = 8;
    settings.busProtocol = 1;
    settings.samplePointLocation = 70;
    settings.syncJumpWidth = 1;
    settings.ackEnable = true;
    for (std::size_t byte = 0; byte < 8; ++byte) {
        settings.dataValue1[byte] = static_cast<std::int16_t>(byte);
        settings.dataValue2[byte] = static_cast<std::int16_t>(0x80 + byte);
        settings.dataMask[byte] = 0xFF;
    }
}

// Three conditions: data with dlc, data, event, all with identifiers.
void setLogicalConditions(vantrel::CanTriggerSettings& settings) {
    setNormalCondition(settings);
    const std::array<std::int16_t, 3> kinds{5, 4, 1};
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        settings.conditionType[k] = kinds[k];
        settings.frameFormat[k] = 2;
        settings.idEnabled[k] = true;
        settings.idOperator[k] = 1;
        settings.idValue1[k] = 0x1000 + static_cast<std::int32_t>(k);
        settings.dataOperator[k] = 1;
        settings.dlc[k] = 4;
        std::copy_n(settings.dataValue1.begin(), 8, settings.dataValue1.begin() + 8 * k);
        std::copy_n(settings.dataMask.begin(), 8, settings.dataMask.begin() + 8 * k);
    }
}

struct ProgramCost {
    std::uint64_t logLines;
    std::uint64_t transfers;
};

// Every line of the log ends in CR LF.
std::uint64_t linesIn(const std::string& path) {
    std::uint64_t lines = 0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return 0;
    }
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        lines += c == '\n' ? 1U : 0U;
    }
    std::fclose(file);
    return lines;
}

using Program = bool (vantrel::ModuleController::*)();

// One run, counted: how many log lines and transfers the baseline must match.
ProgramCost measure(vantrel::ModuleController& controller, Program program, const std::string& log) {
    vantrel::deleteLogFile();
    null_device::resetCounts();
    if (!(controller.*program)()) {
        std::abort();
    }
    const null_device::Counts counts = null_device::counts();
    ProgramCost cost{linesIn(log), counts.writes + counts.reads};
    vantrel::deleteLogFile();
    return cost;
}

void runProgram(benchmark::State& state, void (*configure)(vantrel::CanTriggerSettings&),
                Program program) {
    const BenchmarkDirectory directory;
    const std::string log = directory.file("Vantrel.log");
    vantrel::setLogFilePath(log);
    vantrel::ModuleController controller;
    controller.actualBitRate = 500000;
    configure(controller.canTriggerSettings);
    const ProgramCost cost = measure(controller, program, log);

    for (auto _ : state) {
        benchmark::DoNotOptimize((controller.*program)());
    }
    state.counters["log_lines"] = static_cast<double>(cost.logLines);
    state.counters["transfers"] = static_cast<double>(cost.transfers);
}

// Only the system calls: a log line of typical length appended per line, a
// request of typical length written per transfer.
void runBaseline(benchmark::State& state, void (*configure)(vantrel::CanTriggerSettings&),
                 Program program) {
    const BenchmarkDirectory directory;
    const std::string log = directory.file("Vantrel.log");
    vantrel::setLogFilePath(log);
    vantrel::ModuleController controller;
    controller.actualBitRate = 500000;
    configure(controller.canTriggerSettings);
    const ProgramCost cost = measure(controller, program, log);

    const std::string baselineLog = directory.file("baseline.log");
    constexpr std::string_view kLine = "\t\t\t,Addr =8391767 ,\t NB: 7,\t val: 32\r\n";
    const std::string request(32, '\x11');
    const int device = open("/dev/null", O_WRONLY | O_CLOEXEC);
    for (auto _ : state) {
        for (std::uint64_t line = 0; line < cost.logLines; ++line) {
            const int file = open(baselineLog.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
            benchmark::DoNotOptimize(write(file, kLine.data(), kLine.size()));
            close(file);
        }
        for (std::uint64_t transfer = 0; transfer < cost.transfers; ++transfer) {
            benchmark::DoNotOptimize(write(device, request.data(), request.size()));
        }
    }
    close(device);
    state.counters["log_lines"] = static_cast<double>(cost.logLines);
    state.counters["transfers"] = static_cast<double>(cost.transfers);
}

void normalTrigger(benchmark::State& state) {
    runProgram(state, setNormalCondition, &vantrel::ModuleController::programNormalTrigger);
}
void normalTriggerBaseline(benchmark::State& state) {
    runBaseline(state, setNormalCondition, &vantrel::ModuleController::programNormalTrigger);
}
void logicalTrigger(benchmark::State& state) {
    runProgram(state, setLogicalConditions, &vantrel::ModuleController::programLogicalTrigger);
}
void logicalTriggerBaseline(benchmark::State& state) {
    runBaseline(state, setLogicalConditions, &vantrel::ModuleController::programLogicalTrigger);
}

BENCHMARK(normalTrigger)->Unit(benchmark::kMicrosecond);
BENCHMARK(normalTriggerBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(logicalTrigger)->Unit(benchmark::kMicrosecond);
BENCHMARK(logicalTriggerBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
