#include "zynsim/server/secret_file.h"

#include <stdexcept>

namespace zynsim {

SecretFile::SecretFile(std::string path, const std::string& /*simulatorValue*/) : path_(std::move(path)) {
    throw std::runtime_error("no secret file " + path_ +
                             ": it lies beside the module's Unix-domain socket, which zynsim on Windows does not "
                             "serve; the ready line gives the ZYN_SIMULATOR value");
}

SecretFile::~SecretFile() = default;

}  // namespace zynsim
