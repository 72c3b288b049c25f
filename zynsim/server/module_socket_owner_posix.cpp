#include "zynsim/server/module_socket_owner.h"

#include <sys/stat.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

namespace zynsim {

namespace {

namespace fs = std::filesystem;

// The whole of a small /proc file (their sizes read as 0, so in chunks).
std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text;
    char chunk[512];
    while (in.read(chunk, sizeof(chunk)) || in.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
    return text;
}

// The value of a --name PATH or --name=PATH argument, if given.
std::optional<std::string> optionValue(const std::vector<std::string>& arguments, std::string_view name) {
    for (std::size_t n = 0; n < arguments.size(); ++n) {
        const std::string& argument = arguments[n];
        if (argument == name && n + 1 < arguments.size()) {
            return arguments[n + 1];
        }
        if (argument.size() > name.size() && argument.starts_with(name) && argument[name.size()] == '=') {
            return argument.substr(name.size() + 1);
        }
    }
    return std::nullopt;
}

// A path the process gave, as this process reaches it.
fs::path seenFrom(const fs::path& process, const std::string& given) {
    if (given.empty() || given.front() == '/') {
        return given;
    }
    std::error_code failed;
    const fs::path cwd = fs::read_symlink(process / "cwd", failed);
    return failed ? fs::path{} : cwd / given;
}

bool sameFile(const struct stat& file, const fs::path& other) {
    struct stat status {};
    return !other.empty() && ::stat(other.c_str(), &status) == 0 && status.st_dev == file.st_dev &&
           status.st_ino == file.st_ino;
}

}  // namespace

std::optional<ModuleSocketOwner> moduleSocketOwner(const std::string& path) {
    struct stat socketFile {};
    if (::stat(path.c_str(), &socketFile) != 0 || !S_ISSOCK(socketFile.st_mode)) {
        return std::nullopt;
    }
    std::error_code failed;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", failed)) {
        const std::string name = entry.path().filename().string();
        pid_t pid = 0;
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
        if (error != std::errc{} || end != name.data() + name.size() || fileText(entry.path() / "comm") != "zynsim\n") {
            continue;
        }
        std::vector<std::string> arguments;
        const std::string commandLine = fileText(entry.path() / "cmdline");
        for (std::size_t start = 0; start < commandLine.size();) {
            const std::size_t stop = commandLine.find('\0', start);
            const std::size_t last = stop == std::string::npos ? commandLine.size() : stop;
            arguments.push_back(commandLine.substr(start, last - start));
            start = last + 1;
        }
        const auto moduleSocket = optionValue(arguments, "--socket");
        if (!moduleSocket || !sameFile(socketFile, seenFrom(entry.path(), *moduleSocket))) {
            continue;
        }
        const auto control = optionValue(arguments, "--control");
        return ModuleSocketOwner{pid, control ? seenFrom(entry.path(), *control).lexically_normal().string() : ""};
    }
    return std::nullopt;
}

}  // namespace zynsim
