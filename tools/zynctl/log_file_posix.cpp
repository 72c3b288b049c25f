#include "tools/zynctl/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "posix_io/unique_fd.h"
#include "vantrel/log/log_path.h"

namespace zynctl {
namespace {

constexpr std::size_t kChunk = 65536;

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

// Gathers lines from chunks: each line's first kLineKept bytes, and how many
// more it had.
class LineGatherer {
public:
    explicit LineGatherer(LogParser& parser) : parser_(parser) { line_.reserve(kLineKept); }

    void take(std::string_view chunk) {
        while (!chunk.empty()) {
            const std::size_t end = chunk.find('\n');
            const std::string_view piece = chunk.substr(0, end);
            keep(piece);
            if (end == std::string_view::npos) {
                return;
            }
            // A carriage return the reader left out ends the line all the same.
            if (leftOut_ > 0 && lastByte_ == '\r') {
                --leftOut_;
            }
            parser_.line(line_, leftOut_);
            line_.clear();
            leftOut_ = 0;
            lastByte_ = 0;
            chunk.remove_prefix(end + 1);
        }
    }

    void finish() {
        if (!line_.empty() || leftOut_ > 0) {
            parser_.cutLine();
        }
    }

private:
    void keep(std::string_view piece) {
        if (piece.empty()) {
            return;
        }
        const std::size_t room = kLineKept - line_.size();
        line_.append(piece.substr(0, room));
        leftOut_ += piece.size() > room ? piece.size() - room : 0;
        lastByte_ = piece.back();
    }

    LogParser& parser_;
    std::string line_;
    std::size_t leftOut_ = 0;
    char lastByte_ = 0;
};

}  // namespace

std::string fileKind(std::uint32_t mode) {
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
    if (S_ISLNK(mode)) {
        return "a symbolic link";
    }
    return "no regular file";
}

ReadLog readLog(const std::string& path) {
    ReadLog result;
    // O_NONBLOCK: opening a FIFO without a writer must not wait; the type
    // check below then refuses it.
    const posix_io::UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file) {
        result.failure = openFailure(path, errno);
        return result;
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        result.failure = "cannot examine the log " + path + ": " + std::strerror(errno);
        return result;
    }
    if (!S_ISREG(status.st_mode)) {
        result.failure = path + " is " + fileKind(status.st_mode) + ", not a log file";
        return result;
    }
    result.size = static_cast<std::uintmax_t>(status.st_size);
    result.modified = status.st_mtim.tv_sec;
    result.device = status.st_dev;
    result.inode = status.st_ino;
    LogParser parser;
    LineGatherer lines(parser);
    std::vector<char> chunk(kChunk);
    for (;;) {
        const ssize_t got = ::read(file.get(), chunk.data(), chunk.size());
        if (got == 0) {
            break;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            result.failure = "cannot read the log " + path + ": " + std::strerror(errno);
            return result;
        }
        lines.take(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    }
    lines.finish();
    result.log = parser.finish();
    return result;
}

}  // namespace zynctl
