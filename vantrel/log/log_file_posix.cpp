#include "vantrel/log/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "posix_io/unique_fd.h"
#include "vantrel/log/log_place_posix.h"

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

bool appendToFile(LogPlace& place, std::string_view bytes) {
    if (place.verdict == PlaceVerdict::refused) {
        return false;
    }
    // O_APPEND puts every write at the end, even when another process
    // appends to the same file in between. O_NOFOLLOW refuses a symbolic
    // link planted at the path after the old log was deleted, so the lines
    // never land in a file the link points to. O_NONBLOCK keeps a FIFO
    // without a reader from holding the call (a FIFO with one may take the
    // lines); O_NOCTTY keeps a terminal there from becoming ours; a directory
    // fails the open itself. So a line costs one open, one write and one
    // close, with no further look at what the path holds once the first
    // line has found the place the user's own.
    const posix_io::UniqueFd file(::open(place.path.c_str(),
                                         O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW,
                                         kLogFileMode));
    if (!file.valid()) {
        return false;
    }
    if (place.verdict == PlaceVerdict::undecided) {
        place.verdict =
            logPlaceIsPrivate(file.get(), place.path, place.home) ? PlaceVerdict::trusted : PlaceVerdict::refused;
        if (place.verdict == PlaceVerdict::refused) {
            return false;
        }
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
