// A readable view of what the module was told, one request a line in the
// manner of candump: the time since power-on, W or R, the hex address, the
// bit count, the value written or the value the read returned (with its
// snapshot flag when set) and the register that starts at the address, if any:
//   (   2.815302)  W  0x800240    4  0x1                 TriggerFsmControl[0]
//   (   2.815544)  R  0x000030   16  0x1092              HardwareSerialNum[0]
#pragma once

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>

#include "zynsim/client/control_client.h"

namespace zynsim {

// One request as the control command "requests" describes it, as a line
// without its newline.
std::string requestLine(const nlohmann::json& described);

// The line above the request lines, naming their columns.
extern const char* const kRequestHeader;

// Prints the module's request history, as JSON (the response line) or
// pretty, one line each; returns a client exit code.
int printRequests(const ControlAddress& address, bool pretty, std::ostream& out, std::ostream& err);

// Prints each request as it arrives, pretty, until SIGINT or SIGTERM (exit
// code 0) or until the server goes away (exit code 2).
int watchRequests(const ControlAddress& address, std::ostream& out, std::ostream& err);

}  // namespace zynsim
