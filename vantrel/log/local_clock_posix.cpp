#include "vantrel/log/local_clock.h"

namespace vantrel {

bool currentLocalTime(std::tm& localTime) {
    const std::time_t now = std::time(nullptr);
    if (now == static_cast<std::time_t>(-1)) {
        return false;
    }
    return ::localtime_r(&now, &localTime) != nullptr;
}

}  // namespace vantrel
