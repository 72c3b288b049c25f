// The file beside the module socket that holds the ZYN_SIMULATOR value of
// the loopback listener, secret included, for the programs of the user who
// started zynsim. secret_file_posix.cpp makes it; on Windows, where zynsim
// serves no Unix-domain socket, secret_file_win32.cpp refuses it.
#pragma once

#include <string>

namespace zynsim {

// A file only this user can read, holding one line: the ZYN_SIMULATOR value
// that reaches the loopback listener, secret included. Made afresh (a stale
// file of ours at the path is replaced, a symbolic link never followed) and
// removed again when the object goes, unless something else took the path.
class SecretFile {
public:
    SecretFile(std::string path, const std::string& simulatorValue);  // throws std::runtime_error
    ~SecretFile();
    SecretFile(const SecretFile&) = delete;
    SecretFile& operator=(const SecretFile&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
    unsigned long long device_ = 0;
    unsigned long long inode_ = 0;
};

}  // namespace zynsim
