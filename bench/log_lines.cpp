#include "bench/log_lines.h"

#include <fstream>
#include <sstream>
#include <string_view>

namespace bench_log {

std::vector<std::string> linesOf(const std::string& path) {
    constexpr std::string_view kLineEnd = "\r\n";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    const std::string contents = read.str();
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = contents.find(kLineEnd); end != std::string::npos; end = contents.find(kLineEnd, start)) {
        lines.push_back(contents.substr(start, end + kLineEnd.size() - start));
        start = end + kLineEnd.size();
    }
    return lines;
}

}  // namespace bench_log
