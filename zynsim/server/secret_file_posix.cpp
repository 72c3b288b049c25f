#include "zynsim/server/secret_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "posix_io/unique_fd.h"

namespace zynsim {
namespace {

constexpr mode_t kOwnerReadWrite = S_IRUSR | S_IWUSR;

std::runtime_error systemError(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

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
