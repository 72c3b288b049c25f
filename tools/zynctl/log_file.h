// Reads a log named on the command line: only a regular file, so that a
// FIFO, a device or a directory is refused at once instead of blocking or
// filling memory.
#pragma once

#include <string>

namespace zynctl {

struct LogFileText {
    std::string text;
    std::string failure;  // empty when text holds the whole file
};

LogFileText readLogFile(const std::string& path);

}  // namespace zynctl
