#include "vantrel/log/log_place_posix.h"

#include <sys/stat.h>
#include <unistd.h>

namespace vantrel {
namespace {

constexpr uid_t kRoot = 0;

bool ownedByUs(const struct stat& status, uid_t self) {
    return status.st_uid == self || status.st_uid == kRoot;
}

bool folderIsPrivate(const std::string& folder, uid_t self) {
    struct stat status {};
    return ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && ownedByUs(status, self) &&
           (status.st_mode & S_IWOTH) == 0;
}

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string{"/"} : path.substr(0, slash);
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// Whether folder lies below top.
bool below(const std::string& folder, const std::string& top) {
    if (top.empty() || folder.size() <= top.size() || folder.compare(0, top.size(), top) != 0) {
        return false;
    }
    return top == "/" || folder[top.size()] == '/';
}

}  // namespace

bool logPlaceIsPrivate(int openedFile, const std::string& path, const std::string& home) {
    const uid_t self = ::geteuid();
    struct stat file {};
    if (::fstat(openedFile, &file) != 0 || file.st_uid != self) {
        return false;
    }
    // The log's folder, then each one above it while it lies below home.
    const std::string top = withoutTrailingSlashes(home);
    for (std::string folder = parentOf(path);; folder = parentOf(folder)) {
        if (!folderIsPrivate(folder, self)) {
            return false;
        }
        if (!below(folder, top)) {
            return true;
        }
    }
}

}  // namespace vantrel
