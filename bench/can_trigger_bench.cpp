// The host cost of one Normal and one Logical CAN trigger program, against a
// device that takes every transfer at once, beside a baseline that makes only
// the system calls the program cannot avoid: open, append and close of the
// log file for every log line (with the fstat that keeps the log to regular
// files), one write() to a device for every transfer.
// Goal: each program within 1.25 times its baseline.
//
// Each iteration times one program run and one baseline run back to back
// (their order alternating), so that a change in the machine's load falls on
// both. The reported time is the program's wall time, "baseline_us" the
// baseline's and "ratio" the one over the other, each the median over the
// repetitions; the CPU column covers both sides and the set-up between them.
//
// System calls in one iteration, counted with strace -f (log file in the
// same directory for both sides; the device is /dev/null):
//   Normal   program:  203 openat, 203 fstat, 203 close, 452 write (203 log, 249 device)
//            baseline: 203 openat, 203 fstat, 203 close, 452 write (203 log, 249 device)
//   Logical  program:  226 openat, 226 fstat, 226 close, 495 write (226 log, 269 device)
//            baseline: 226 openat, 226 fstat, 226 close, 495 write (226 log, 269 device)
// plus two unlink outside the timed parts, which start both logs afresh.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/can_trigger_null_device.h"
#include "bench/log_lines.h"
#include "vantrel/log/log_writer.h"
#include "vantrel/native/module_controller.h"

namespace {

constexpr int kRepetitions = 15;
constexpr std::int32_t kBitRate = 500000;
// What the device is handed for a write request (its typical length) and for
// a read (nothing); /dev/null takes either without looking at it.
constexpr std::size_t kRequestBytes = 32;
constexpr std::size_t kReadBytes = 0;

class BenchmarkDirectory {
public:
    BenchmarkDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "can-trigger-bench.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        directory_ = pattern;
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

class DeviceSink {
public:
    DeviceSink() : descriptor_(open("/dev/null", O_WRONLY | O_CLOEXEC)) {
        if (descriptor_ < 0) {
            std::abort();
        }
    }
    ~DeviceSink() { close(descriptor_); }
    DeviceSink(const DeviceSink&) = delete;
    DeviceSink& operator=(const DeviceSink&) = delete;

    int get() const { return descriptor_; }

private:
    int descriptor_;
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

using Program = bool (vantrel::ModuleController::*)();
using Configure = void (*)(vantrel::CanTriggerSettings&);

// The system calls one program run cannot avoid.
struct Workload {
    std::vector<std::string> logLines;  // each with its CR LF
    null_device::Counts transfers;
};

// One run, recorded: the lines it logged and the transfers it made.
Workload record(vantrel::ModuleController& controller, Program program, const std::string& log) {
    vantrel::deleteLogFile();
    null_device::resetCounts();
    if (!(controller.*program)()) {
        std::abort();
    }
    Workload workload{bench_log::linesOf(log), null_device::counts()};
    vantrel::deleteLogFile();
    return workload;
}

// The baseline: the same log lines appended to a file of its own in the same
// directory, each with open, fstat, write and close as the log does (the
// fstat is how the log writes into nothing but a regular file), and one
// write() to the device for every transfer.
void runBaseline(const Workload& workload, const std::string& log, int device,
                 const std::array<char, kRequestBytes>& request) {
    for (const std::string& line : workload.logLines) {
        const int file = open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
        struct stat status {};
        benchmark::DoNotOptimize(fstat(file, &status));
        benchmark::DoNotOptimize(write(file, line.data(), line.size()));
        close(file);
    }
    for (std::uint64_t transfer = 0; transfer < workload.transfers.writes; ++transfer) {
        benchmark::DoNotOptimize(write(device, request.data(), kRequestBytes));
    }
    for (std::uint64_t transfer = 0; transfer < workload.transfers.reads; ++transfer) {
        benchmark::DoNotOptimize(write(device, request.data(), kReadBytes));
    }
}

template <typename Work>
double secondsOf(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The benchmark's time is the program's; baseline_us and ratio stand beside it.
void programBesideBaseline(benchmark::State& state, Configure configure, Program program) {
    const BenchmarkDirectory directory;
    const std::string programLog = directory.file("Vantrel.log");
    const std::string baselineLog = directory.file("baseline.log");
    vantrel::setLogFilePath(programLog);
    vantrel::ModuleController controller;
    controller.actualBitRate = kBitRate;
    configure(controller.canTriggerSettings);
    const Workload workload = record(controller, program, programLog);
    const DeviceSink device;
    const std::array<char, kRequestBytes> request{};

    double programSeconds = 0;
    double baselineSeconds = 0;
    bool programFirst = true;
    for (auto _ : state) {
        // Both sides start with no log file, so each creates its own.
        unlink(programLog.c_str());
        unlink(baselineLog.c_str());
        const auto runProgram = [&] { benchmark::DoNotOptimize((controller.*program)()); };
        const auto runBase = [&] { runBaseline(workload, baselineLog, device.get(), request); };
        double programTime = 0;
        double baselineTime = 0;
        if (programFirst) {
            programTime = secondsOf(runProgram);
            baselineTime = secondsOf(runBase);
        } else {
            baselineTime = secondsOf(runBase);
            programTime = secondsOf(runProgram);
        }
        programFirst = !programFirst;
        state.SetIterationTime(programTime);
        programSeconds += programTime;
        baselineSeconds += baselineTime;
    }
    constexpr double kMicrosecondsPerSecond = 1e6;
    state.counters["baseline_us"] =
        benchmark::Counter(baselineSeconds * kMicrosecondsPerSecond, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = baselineSeconds > 0 ? programSeconds / baselineSeconds : 0;
    state.counters["log_lines"] = static_cast<double>(workload.logLines.size());
    state.counters["transfers"] = static_cast<double>(workload.transfers.writes + workload.transfers.reads);
}

BENCHMARK_CAPTURE(programBesideBaseline, normalTrigger, setNormalCondition,
                  &vantrel::ModuleController::programNormalTrigger)
    ->UseManualTime()
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(programBesideBaseline, logicalTrigger, setLogicalConditions,
                  &vantrel::ModuleController::programLogicalTrigger)
    ->UseManualTime()
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
