// Runs a program under strace or callgrind and reads back what they counted:
// the system calls by name, and the user-space instructions.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace counted_process {

using SystemCalls = std::map<std::string, std::int64_t>;

// The system calls command made, its threads and children included
// (strace -f -c). Empty when strace failed or the command exited nonzero.
std::optional<SystemCalls> countSystemCalls(const std::vector<std::string>& command,
                                            const std::filesystem::path& workDirectory);

// The instructions command executed in user space (callgrind's Ir total).
std::optional<std::int64_t> countInstructions(const std::vector<std::string>& command,
                                              const std::filesystem::path& workDirectory);

// Parsers of the tools' output, apart so that they can be checked alone.
std::optional<SystemCalls> parseStraceSummary(const std::string& text);
std::optional<std::int64_t> parseCallgrindTotal(const std::string& text);

// True when name is an executable on PATH.
bool onPath(const std::string& name);

}  // namespace counted_process
