// Reads a log named on the command line: one open that cannot block (a FIFO
// without a writer does not hold it), the file's type taken from that very
// descriptor, and only a regular file read, so that a FIFO, a device or a
// directory is refused at once instead of blocking or filling memory. The
// lines go to the parser as they are read; a line longer than the reader
// keeps is cut there, so that no line fills memory either.
#pragma once

#include <cstdint>
#include <string>

#include "tools/zynctl/log_replay.h"

namespace zynctl {

// The bytes of one line the reader keeps; the rest is only counted.
inline constexpr std::size_t kLineKept = 65536;

struct ReadLog {
    ParsedLog log;
    std::uintmax_t size = 0;
    std::int64_t modified = 0;  // seconds since the epoch
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::string failure;  // empty when log holds the whole file
};

ReadLog readLog(const std::string& path);

// In words, what a file of this mode is when it is no regular file: "a
// FIFO", "a device", "a directory", "a socket", "a symbolic link".
std::string fileKind(std::uint32_t mode);

}  // namespace zynctl
