#include "zynsim/server/listener_secret.h"

#include <optional>
#include <stdexcept>

#include "sim_link/link_greeting.h"
#include "sim_link/random_bytes.h"

namespace zynsim {

std::string drawListenerSecret() {
    std::string why;
    const std::optional<std::string> secret = sim_link::drawRandomHex(sim_link::kSecretBytes, why);
    if (!secret) {
        throw std::runtime_error("cannot draw the listener's secret from the system's random source: " + why);
    }
    return *secret;
}

}  // namespace zynsim
