// The driver's side of the greeting that opens every link to the simulated
// module (sim_link/link_greeting.h): says hello with the listener's secret
// and tells from the answer whether the peer is the module and lets us in.
#pragma once

#include <string>

#include "ftd2xx/simulator/simulator_socket.h"

namespace ftd2xx {

enum class GreetingOutcome {
    welcomed,  // the module took the link: wire bytes may follow
    busy,      // the module is there, but another client holds its link
    refused,   // not a module of ours, or it refused us: no device
};

// where names the peer for the ZYN_DEBUG diagnostics, which say what the
// peer was whenever the outcome is not a welcome.
GreetingOutcome greetModule(const SimulatorSocket& socket, const std::string& secret, const std::string& where);

}  // namespace ftd2xx
