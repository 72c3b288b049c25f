#include "zynsim/server/listener_secret.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "posix_io/unique_fd.h"
#include "sim_link/link_greeting.h"

namespace zynsim {
namespace {

constexpr mode_t kOwnerReadWrite = S_IRUSR | S_IWUSR;
constexpr std::string_view kHexDigits = "0123456789abcdef";

std::runtime_error systemError(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

std::string drawListenerSecret() {
    std::array<std::uint8_t, sim_link::kSecretBytes> bytes{};
    std::size_t drawn = 0;
    while (drawn < bytes.size()) {
        const ssize_t got = ::getrandom(bytes.data() + drawn, bytes.size() - drawn, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw systemError("cannot draw the listener's secret from the system's random source");
        }
        drawn += static_cast<std::size_t>(got);
    }
    std::string secret;
    for (const std::uint8_t byte : bytes) {
        secret.push_back(kHexDigits[byte >> 4]);
        secret.push_back(kHexDigits[byte & 0x0F]);
    }
    return secret;
}

SecretFile::SecretFile(std::string path, const std::string& simulatorValue) : path_(std::move(path)) {
    struct stat existing {};
    if (::lstat(path_.c_str(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode) || existing.st_uid != ::geteuid()) {
            throw std::runtime_error(path_ + " exists and is no file of ours; not replacing it");
        }
        if (::unlink(path_.c_str()) != 0) {
            throw systemError("cannot remove the old secret file " + path_);
        }
    }
    // O_EXCL with O_NOFOLLOW: nothing planted at the path since is written
    // through; the mode is owner-only from the start.
    const posix_io::UniqueFd file(
        ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerReadWrite));
    if (!file) {
        throw systemError("cannot create the secret file " + path_);
    }
    const std::string line = simulatorValue + '\n';
    if (::write(file.get(), line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        const std::runtime_error failed = systemError("cannot write the secret file " + path_);
        ::unlink(path_.c_str());
        throw failed;
    }
    struct stat made {};
    if (::fstat(file.get(), &made) == 0) {
        device_ = made.st_dev;
        inode_ = made.st_ino;
    }
}

SecretFile::~SecretFile() {
    struct stat now {};
    if (::lstat(path_.c_str(), &now) == 0 && now.st_dev == device_ && now.st_ino == inode_) {
        ::unlink(path_.c_str());
    }
}

}  // namespace zynsim
