#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "posix_io/unique_fd.h"
#include "sim_link/random_bytes.h"

namespace sim_link {
namespace {

// The system call itself rather than the C library's getrandom(), which
// came only with glibc 2.25; the libraries keep to older ones.
bool fromSystemCall(std::span<std::uint8_t> into, int& error) {
    while (!into.empty()) {
        const long got = ::syscall(SYS_getrandom, into.data(), into.size(), 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            return false;
        }
        into = into.subspan(static_cast<std::size_t>(got));
    }
    return true;
}

bool fromDevice(std::span<std::uint8_t> into, std::string& why) {
    const posix_io::UniqueFd device(::open("/dev/urandom", O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!device) {
        why = std::string("cannot open /dev/urandom: ") + std::strerror(errno);
        return false;
    }
    while (!into.empty()) {
        const ssize_t got = ::read(device.get(), into.data(), into.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            why = std::string("cannot read /dev/urandom: ") + (got < 0 ? std::strerror(errno) : "it ended");
            return false;
        }
        into = into.subspan(static_cast<std::size_t>(got));
    }
    return true;
}

}  // namespace

bool drawRandomBytes(std::span<std::uint8_t> into, std::string& why) {
    int error = 0;
    if (fromSystemCall(into, error)) {
        return true;
    }
    // A kernel older than 3.17 has no getrandom.
    if (error == ENOSYS) {
        return fromDevice(into, why);
    }
    why = std::string("getrandom failed: ") + std::strerror(error);
    return false;
}

}  // namespace sim_link
