#include "bench/counted_process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

namespace counted_process {
namespace {

// Runs command with its standard output and error in the caller's; true when
// it exited with status 0.
bool run(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (const std::string& word : command) {
        argv.push_back(const_cast<char*>(word.c_str()));  // posix_spawn does not write them
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> wordsOf(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

template <typename Number>
std::optional<Number> numberOf(const std::string& word) {
    try {
        std::size_t used = 0;
        const long long value = std::stoll(word, &used);
        if (used != word.size() || value < 0) {
            return std::nullopt;
        }
        return static_cast<Number>(value);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

// strace -c prints one row per system call:
//   % time     seconds  usecs/call     calls    errors syscall
//    25.00    0.000010           0       203           openat
// (the errors column is empty when none failed), ruled off by dashes, and a
// last row "total".
std::optional<SystemCalls> parseStraceSummary(const std::string& text) {
    constexpr std::size_t kCallsColumn = 3;
    constexpr std::size_t kShortestRow = 5;
    SystemCalls calls;
    bool sawTotal = false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> words = wordsOf(line);
        if (words.size() < kShortestRow || words[0] == "%" || words[0].starts_with("-")) {
            continue;
        }
        if (words.back() == "total") {
            sawTotal = true;
            continue;
        }
        const std::optional<std::int64_t> count = numberOf<std::int64_t>(words[kCallsColumn]);
        if (!count) {
            return std::nullopt;
        }
        calls[words.back()] += *count;
    }
    if (!sawTotal) {
        return std::nullopt;
    }
    return calls;
}

// callgrind's output file ends its header with "summary: N" (and later
// "totals: N"), N the instructions of the whole run with the default events.
std::optional<std::int64_t> parseCallgrindTotal(const std::string& text) {
    constexpr std::string_view kSummary = "summary:";
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(kSummary)) {
            const std::vector<std::string> words = wordsOf(line.substr(kSummary.size()));
            return words.empty() ? std::nullopt : numberOf<std::int64_t>(words[0]);
        }
    }
    return std::nullopt;
}

std::optional<SystemCalls> countSystemCalls(const std::vector<std::string>& command,
                                            const std::filesystem::path& workDirectory) {
    const std::filesystem::path summary = workDirectory / "strace-summary.txt";
    std::vector<std::string> traced{"strace", "-f", "-c", "-o", summary.string(), "--"};
    traced.insert(traced.end(), command.begin(), command.end());
    const bool ran = run(traced);
    const std::string text = contentsOf(summary);
    std::filesystem::remove(summary);
    return ran ? parseStraceSummary(text) : std::nullopt;
}

std::optional<std::int64_t> countInstructions(const std::vector<std::string>& command,
                                              const std::filesystem::path& workDirectory) {
    const std::filesystem::path profile = workDirectory / "callgrind.out";
    std::vector<std::string> profiled{"valgrind", "--tool=callgrind", "-q", "--callgrind-out-file=" + profile.string(),
                                      "--"};
    profiled.insert(profiled.end(), command.begin(), command.end());
    const bool ran = run(profiled);
    const std::string text = contentsOf(profile);
    std::filesystem::remove(profile);
    return ran ? parseCallgrindTotal(text) : std::nullopt;
}

bool onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream directories(path == nullptr ? "" : path);
    for (std::string directory; std::getline(directories, directory, ':');) {
        if (!directory.empty() && ::access((std::filesystem::path(directory) / name).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace counted_process
