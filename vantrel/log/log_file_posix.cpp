#include "vantrel/log/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "posix_io/unique_fd.h"

namespace vantrel {
namespace {

// rw-r--r--, less the process umask.
constexpr mode_t kLogFileMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;

// A short write (a full file system, a file size limit) left the start of
// the line at the end of the file. Cutting the file back to where the line
// began keeps the next line from being glued to the fragment. The offset
// after an O_APPEND write is the end of what that write put there.
void cutBackShortWrite(int descriptor, ssize_t written) {
    const off_t end = ::lseek(descriptor, 0, SEEK_CUR);
    if (end >= written) {
        static_cast<void>(::ftruncate(descriptor, end - written));
    }
}

}  // namespace

bool appendToFile(const std::string& path, std::string_view bytes) {
    // O_APPEND puts every write at the end, even when another process
    // appends to the same file in between. O_NONBLOCK keeps a FIFO without
    // a reader (or a device) at the path from holding the call; O_NOCTTY
    // keeps a terminal there from becoming ours.
    const posix_io::UniqueFd file(
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, kLogFileMode));
    if (!file.valid()) {
        return false;
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    ssize_t written = 0;
    do {
        written = ::write(file.get(), bytes.data(), bytes.size());
    } while (written < 0 && errno == EINTR);
    if (written < 0) {
        return false;
    }
    const auto count = static_cast<std::size_t>(written);
    if (count != bytes.size()) {
        cutBackShortWrite(file.get(), written);
        return false;
    }
    return true;
}

void removeFile(const std::string& path) {
    ::unlink(path.c_str());
}

}  // namespace vantrel
