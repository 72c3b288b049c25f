#include "vantrel/log/log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "posix_io/unique_fd.h"

namespace vantrel {
namespace {

// rw-r--r--, less the process umask.
constexpr mode_t kLogFileMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;

}  // namespace

bool appendToFile(const std::string& path, std::string_view bytes) {
    // O_APPEND puts every write at the end, even when another process
    // appends to the same file in between.
    const posix_io::UniqueFd file(
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kLogFileMode));
    if (!file.valid()) {
        return false;
    }
    ssize_t written = 0;
    do {
        written = ::write(file.get(), bytes.data(), bytes.size());
    } while (written < 0 && errno == EINTR);
    return written >= 0 && static_cast<std::size_t>(written) == bytes.size();
}

void removeFile(const std::string& path) {
    ::unlink(path.c_str());
}

}  // namespace vantrel
