// The secret of the loopback TCP listener. Any local user can connect to a
// TCP port, so a driver is let in there only when it proves in its greeting
// that it holds this secret: 128 bits from the system's random source,
// drawn at start.
#pragma once

#include <string>

namespace zynsim {

// kSecretDigits lower-case hex digits; throws std::runtime_error when the
// system's random source gives nothing.
std::string drawListenerSecret();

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
