#include "vantrel/log/log_path.h"
#include "vantrel/log/log_path_posix.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace vantrel {
namespace {

constexpr std::string_view kDrivePrefix = "C:\\";
constexpr char kWindowsSeparator = '\\';
constexpr char kSeparator = '/';

// Used when sysconf cannot say how large a password entry may be.
constexpr std::size_t kFallbackPasswordBufferSize = 16384;

std::string homeFromPasswordDatabase() {
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : kFallbackPasswordBufferSize);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr) {
        return {};
    }
    return found->pw_dir;
}

}  // namespace

std::string mapLogFilePath(std::string_view home) {
    if (home.empty()) {
        return {};
    }
    std::string path(home);
    if (path.back() != kSeparator) {
        path += kSeparator;
    }
    std::string_view rest = kWindowsLogFilePath;
    rest.remove_prefix(kDrivePrefix.size());
    for (const char c : rest) {
        path += c == kWindowsSeparator ? kSeparator : c;
    }
    return path;
}

std::string homeDirectory() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return home;
    }
    return homeFromPasswordDatabase();
}

std::string defaultLogFilePath() {
    return mapLogFilePath(homeDirectory());
}

std::string defaultLogHome() {
    return homeDirectory();
}

}  // namespace vantrel
