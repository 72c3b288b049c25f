// The lines of a log file, as the benchmarks' floors write them again.
#pragma once

#include <string>
#include <vector>

namespace bench_log {

// Every line of the file at path, each with its CR LF; a last line without
// one is left out.
std::vector<std::string> linesOf(const std::string& path);

}  // namespace bench_log
