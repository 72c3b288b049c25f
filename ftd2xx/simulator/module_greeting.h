// The driver's side of the greeting that opens every link to the simulated
// module (sim_link/link_greeting.h): runs the exchange of challenges and
// tells from the answers whether the peer is the module and lets us in.
#pragma once

#include <optional>
#include <string>

#include "ftd2xx/simulator/simulator_socket.h"

namespace ftd2xx {

enum class GreetingOutcome {
    welcomed,  // the module took the link: wire bytes may follow
    busy,      // the module is there, but another client holds its link
    refused,   // not a module of ours, or it refused us: no device
};

// secret: nullopt over a Unix-domain socket; over TCP the secret that
// ZYN_SIMULATOR gives (empty when it gives none). where names the peer for
// the ZYN_DEBUG diagnostics, which say what the peer was whenever the
// outcome is not a welcome.
GreetingOutcome greetModule(const SimulatorSocket& socket, const std::optional<std::string>& secret,
                            const std::string& where);

}  // namespace ftd2xx
