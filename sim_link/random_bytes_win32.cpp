#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <climits>
#include <string>

#include "sim_link/random_bytes.h"

namespace sim_link {

bool drawRandomBytes(std::span<std::uint8_t> into, std::string& why) {
    while (!into.empty()) {
        const std::size_t chunk = std::min<std::size_t>(into.size(), ULONG_MAX);
        const NTSTATUS status =
            ::BCryptGenRandom(nullptr, into.data(), static_cast<ULONG>(chunk), BCRYPT_USE_SYSTEM_PREFERRED_RNG);
        if (!BCRYPT_SUCCESS(status)) {
            why = "BCryptGenRandom failed with status " + std::to_string(static_cast<unsigned long>(status));
            return false;
        }
        into = into.subspan(chunk);
    }
    return true;
}

}  // namespace sim_link
