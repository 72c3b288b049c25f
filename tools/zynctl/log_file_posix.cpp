#include "tools/zynctl/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "posix_io/unique_fd.h"
#include "vantrel/log/log_path.h"

namespace zynctl {
namespace {

constexpr std::size_t kChunk = 65536;

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "no regular file";
}

std::string openFailure(const std::string& path, int error) {
    std::string text = "cannot open the log " + path + ": " + std::strerror(error);
    if (error == ENOENT) {
        const std::string libraryLog = vantrel::defaultLogFilePath();
        if (!libraryLog.empty()) {
            text += " (the library writes its log to " + libraryLog + ")";
        }
    }
    return text;
}

}  // namespace

LogFileText readLogFile(const std::string& path) {
    // O_NONBLOCK: opening a FIFO without a writer must not wait; the type
    // check below then refuses it.
    const posix_io::UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file) {
        return {{}, openFailure(path, errno)};
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        return {{}, "cannot examine the log " + path + ": " + std::strerror(errno)};
    }
    if (!S_ISREG(status.st_mode)) {
        return {{}, path + " is " + kindOf(status.st_mode) + ", not a log file"};
    }
    LogFileText result;
    result.text.reserve(static_cast<std::size_t>(status.st_size));
    char chunk[kChunk];
    for (;;) {
        const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
        if (got == 0) {
            break;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return {{}, "cannot read the log " + path + ": " + std::strerror(errno)};
        }
        result.text.append(chunk, static_cast<std::size_t>(got));
    }
    return result;
}

}  // namespace zynctl
