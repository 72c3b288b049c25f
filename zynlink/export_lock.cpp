#include "zynlink/export_lock.h"

namespace zynlink {

std::recursive_mutex& exportMutex() noexcept {
    static std::recursive_mutex mutex;
    return mutex;
}

}  // namespace zynlink
