#include "vantrel/log/log_path.h"

namespace vantrel {

std::string defaultLogFilePath() {
    return std::string{kWindowsLogFilePath};
}

std::string defaultLogHome() {
    return {};
}

}  // namespace vantrel
