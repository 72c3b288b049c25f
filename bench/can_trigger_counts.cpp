// The host cost of one CAN trigger program, counted instead of timed: the
// system calls by name (strace) and the user-space instructions (callgrind)
// of the library, against the floor, the work the program cannot avoid: for
// every log line an open (O_APPEND), a write and a close, and the program's
// own D2XX calls made again byte for byte into the same device: the
// recording D2XX double with the simulated module behind it, in process.
// Each figure is the difference between a
// process that runs the program W times and one that runs it W + K times,
// divided by K, so that start-up and the first run's set-up drop out.
//
// cost = system calls x 24,000 + instructions: one system call costs about
// as much as 24,000 instructions on these machines (open, write and close of
// a log line take about 1.7 us, an instruction about 0.07 ns).
// Goals per program: cost ratio at most 1.02, the same system calls as the
// floor, and instructions at most 1.15 times the floor's.
//
//   bin/can_trigger_counts            all three programs (about a minute)
//   bin/can_trigger_counts Normal     one of Normal, Logical, Advanced
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/can_trigger_programs.h"
#include "bench/counted_process.h"
#include "bench/log_lines.h"
#include "bench/d2xx_replay.h"
#include "tests/support/d2xx/d2xx_double.h"
#include "tests/support/module/module_peer.h"
#include "vantrel/log/log_writer.h"
#include "vantrel/native/module_controller.h"

namespace {

constexpr int kWarmRuns = 1;      // W
constexpr int kCountedRuns = 10;  // K
constexpr double kInstructionsPerSystemCall = 24000;
constexpr double kCostRatioGoal = 1.02;
constexpr double kInstructionRatioGoal = 1.15;
constexpr std::string_view kChildFlag = "--count-run";
// As the log opens its file for every line.
constexpr int kLogOpenFlags = O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC;
constexpr mode_t kLogFileMode = 0644;

enum class Side { library, floor };

constexpr std::string_view nameOf(Side side) {
    return side == Side::library ? "library" : "floor";
}

const can_programs::Program* programNamed(std::string_view name) {
    for (const can_programs::Program& program : can_programs::kPrograms) {
        if (program.name == name) {
            return &program;
        }
    }
    return nullptr;
}

// The program's work as the floor makes it: one line, one open, write, close.
void appendLines(const std::vector<std::string>& lines, const std::string& path) {
    for (const std::string& line : lines) {
        const int file = ::open(path.c_str(), kLogOpenFlags, kLogFileMode);
        if (file >= 0) {
            [[maybe_unused]] const ssize_t written = ::write(file, line.data(), line.size());
            ::close(file);
        }
    }
}

// One counted process: the program (or its floor) run `runs` times.
int countedRun(Side side, const can_programs::Program& program, int runs, const std::filesystem::path& directory) {
    const std::filesystem::path libraryLog = directory / "library.log";
    const std::filesystem::path recordedLog = directory / "recorded.log";
    const std::filesystem::path floorLog = directory / "floor.log";
    vantrel::ModuleController controller;
    program.configure(controller);
    d2xx_double::reset();
    ModulePeer module;
    d2xx_double::attachPeer(&module);
    if (side == Side::library) {
        vantrel::setLogFilePath(libraryLog.string());
        vantrel::deleteLogFile();
        for (int run = 0; run < runs; ++run) {
            if (!program.run(controller)) {
                return EXIT_FAILURE;
            }
            // The device's record, which both sides keep, stays one run long.
            d2xx_double::clearCalls();
        }
        vantrel::deleteLogFile();
        return EXIT_SUCCESS;
    }
    // The floor records one run of the program first; the recording is the
    // same in both processes and drops out of the difference.
    vantrel::setLogFilePath(recordedLog.string());
    vantrel::deleteLogFile();
    d2xx_double::clearCalls();
    const bool programmed = program.run(controller);
    const std::vector<d2xx_double::Call> calls = d2xx_double::takeCalls();
    const std::vector<std::string> lines = bench_log::linesOf(recordedLog.string());
    vantrel::deleteLogFile();
    if (!programmed) {
        return EXIT_FAILURE;
    }
    ::unlink(floorLog.c_str());
    FT_HANDLE handle = nullptr;
    for (int run = 0; run < runs; ++run) {
        appendLines(lines, floorLog.string());
        d2xx_replay::replay(calls, handle);
        d2xx_double::clearCalls();
    }
    ::unlink(floorLog.c_str());
    return EXIT_SUCCESS;
}

struct PerProgram {
    counted_process::SystemCalls calls;
    double instructions = 0;

    [[nodiscard]] std::int64_t allCalls() const {
        std::int64_t all = 0;
        for (const auto& [name, count] : calls) {
            all += count;
        }
        return all;
    }
    [[nodiscard]] double cost() const {
        return static_cast<double>(allCalls()) * kInstructionsPerSystemCall + instructions;
    }
};

std::vector<std::string> childCommand(Side side, const can_programs::Program& program, int runs,
                                      const std::filesystem::path& directory) {
    // The path itself: under strace or valgrind /proc/self/exe names the tool.
    static const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    return {self,
            std::string(kChildFlag),
            std::string(nameOf(side)),
            std::string(program.name),
            std::to_string(runs),
            directory.string()};
}

// The counts of K more runs, divided by K.
std::optional<PerProgram> measure(Side side, const can_programs::Program& program,
                                  const std::filesystem::path& directory) {
    const auto few = childCommand(side, program, kWarmRuns, directory);
    const auto many = childCommand(side, program, kWarmRuns + kCountedRuns, directory);
    const auto fewCalls = counted_process::countSystemCalls(few, directory);
    const auto manyCalls = counted_process::countSystemCalls(many, directory);
    const auto fewInstructions = counted_process::countInstructions(few, directory);
    const auto manyInstructions = counted_process::countInstructions(many, directory);
    if (!fewCalls || !manyCalls || !fewInstructions || !manyInstructions) {
        return std::nullopt;
    }
    PerProgram per;
    for (const auto& [name, count] : *manyCalls) {
        const auto before = fewCalls->find(name);
        const std::int64_t extra = count - (before == fewCalls->end() ? 0 : before->second);
        // Rounded to the nearest whole call: a call made once per process
        // (a late allocation) does not belong to the program.
        const std::int64_t perRun = (extra + kCountedRuns / 2) / kCountedRuns;
        if (perRun != 0) {
            per.calls[name] = perRun;
        }
    }
    per.instructions = static_cast<double>(*manyInstructions - *fewInstructions) / kCountedRuns;
    return per;
}

// 1234567 as "1,234,567".
std::string grouped(double value) {
    const std::string digits = std::to_string(std::llround(value));
    std::string text;
    for (std::size_t at = 0; at < digits.size(); ++at) {
        if (at > 0 && (digits.size() - at) % 3 == 0) {
            text.push_back(',');
        }
        text.push_back(digits[at]);
    }
    return text;
}

bool report(const can_programs::Program& program, const PerProgram& library, const PerProgram& floor) {
    std::printf("%s trigger program (per program: %d runs against %d)\n", std::string(program.name).c_str(),
                kWarmRuns + kCountedRuns, kWarmRuns);
    std::printf("  %-22s %12s %12s\n", "system call", "library", "floor");
    std::set<std::string> names;
    for (const auto& [name, count] : library.calls) {
        names.insert(name);
    }
    for (const auto& [name, count] : floor.calls) {
        names.insert(name);
    }
    const auto countIn = [](const PerProgram& side, const std::string& name) {
        const auto found = side.calls.find(name);
        return found == side.calls.end() ? std::int64_t{0} : found->second;
    };
    for (const std::string& name : names) {
        std::printf("  %-22s %12lld %12lld\n", name.c_str(), static_cast<long long>(countIn(library, name)),
                    static_cast<long long>(countIn(floor, name)));
    }
    std::printf("  %-22s %12lld %12lld\n", "all", static_cast<long long>(library.allCalls()),
                static_cast<long long>(floor.allCalls()));
    const double instructionRatio = floor.instructions > 0 ? library.instructions / floor.instructions : 0;
    const double costRatio = floor.cost() > 0 ? library.cost() / floor.cost() : 0;
    std::printf("  %-22s %12s %12s   %.3f x the floor's (goal <= %.2f)\n", "instructions",
                grouped(library.instructions).c_str(), grouped(floor.instructions).c_str(), instructionRatio,
                kInstructionRatioGoal);
    std::printf("  %-22s %12s %12s   ratio %.3f (goal <= %.2f)\n", "cost", grouped(library.cost()).c_str(),
                grouped(floor.cost()).c_str(), costRatio, kCostRatioGoal);
    std::string missed;
    const auto miss = [&missed](const char* goal) { missed += missed.empty() ? goal : std::string(", ") + goal; };
    if (library.calls != floor.calls) {
        miss("system calls not the floor's");
    }
    if (instructionRatio > kInstructionRatioGoal) {
        miss("instructions");
    }
    if (costRatio > kCostRatioGoal) {
        miss("cost ratio");
    }
    std::printf("  goals %s%s\n\n", missed.empty() ? "met" : "missed: ", missed.c_str());
    return missed.empty();
}

int countAll(const std::vector<const can_programs::Program*>& programs) {
    for (const char* tool : {"strace", "valgrind"}) {
        if (!counted_process::onPath(tool)) {
            std::fprintf(stderr, "can_trigger_counts: %s is not installed (Debian package %s)\n", tool, tool);
            return 2;
        }
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "can-trigger-counts.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("can_trigger_counts: cannot make a temporary directory");
        return 2;
    }
    const std::filesystem::path directory = pattern;
    int status = EXIT_SUCCESS;
    std::printf("cost = system calls x %s + user-space instructions\n\n", grouped(kInstructionsPerSystemCall).c_str());
    for (const can_programs::Program* program : programs) {
        const auto library = measure(Side::library, *program, directory);
        const auto floor = measure(Side::floor, *program, directory);
        if (!library || !floor) {
            std::fprintf(stderr, "can_trigger_counts: the %s program could not be counted\n",
                         std::string(program->name).c_str());
            status = EXIT_FAILURE;
            continue;
        }
        report(*program, *library, *floor);
    }
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() == 5 && args[0] == kChildFlag) {
        const can_programs::Program* program = programNamed(args[2]);
        const int runs = std::atoi(std::string(args[3]).c_str());
        if (program == nullptr || runs < 0 || (args[1] != "library" && args[1] != "floor")) {
            return EXIT_FAILURE;
        }
        return countedRun(args[1] == "library" ? Side::library : Side::floor, *program, runs, args[4]);
    }
    std::vector<const can_programs::Program*> programs;
    for (const std::string_view name : args) {
        const can_programs::Program* program = programNamed(name);
        if (program == nullptr) {
            std::fprintf(stderr, "usage: can_trigger_counts [Normal|Logical|Advanced]...\n");
            return 2;
        }
        programs.push_back(program);
    }
    if (programs.empty()) {
        for (const can_programs::Program& program : can_programs::kPrograms) {
            programs.push_back(&program);
        }
    }
    return countAll(programs);
}
