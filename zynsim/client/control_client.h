// The client side of the control protocol, for shells and scripts: sends
// request lines to a running zynsim and prints each response line. It
// reaches zynsim's control socket, or its control port on the loopback
// interface, proving there that it holds that port's secret (the greeting of
// sim_link/link_greeting.h, with the control link's hello).
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "sim_link/simulator_address.h"
#include "zynsim/server/socket_io.h"

namespace zynsim {

// Exit codes of the client mode.
inline constexpr int kClientAllOk = 0;
inline constexpr int kClientRequestFailed = 1;  // a response said "ok": false
inline constexpr int kClientError = 2;          // bad JSON given, no server, no answer

// Where a running zynsim takes control requests: its control socket, or its
// control port with that listener's secret.
using ControlAddress = sim_link::SimulatorAddress;

// Holds the secret of the control port that --control names as
// tcp:127.0.0.1:PORT; a secret on a command line is seen by every user of
// the machine.
inline constexpr const char* kControlSecretVariable = "ZYN_CONTROL_SECRET";

// What the client mode's --control names: a path, or tcp:127.0.0.1:PORT
// with the secret from secretFromEnvironment (the value of
// kControlSecretVariable, or null). nullopt with the reason in why.
std::optional<ControlAddress> clientControlAddress(const std::string& given, const char* secretFromEnvironment,
                                                   std::string& why);

// The address as a person reads it: the path, or 127.0.0.1:PORT.
std::string placeOf(const ControlAddress& address);

// One connection to zynsim's control socket or port, asked one request at a
// time.
class ControlConnection {
public:
    // Connects (and greets, over TCP); on failure, nullopt with the reason
    // in err.
    static std::optional<ControlConnection> open(const ControlAddress& address, std::ostream& err);

    // Sends one request line and returns the response line, or nullopt with
    // the reason in err when the server does not answer in time.
    std::optional<std::string> ask(const std::string& line, std::ostream& err);
    // The same for a request object, the response parsed.
    std::optional<nlohmann::json> ask(const nlohmann::json& request, std::ostream& err);

private:
    ControlConnection(std::string place, OwnedSocket socket) : place_(std::move(place)), socket_(std::move(socket)) {}

    // Runs the control link's greeting; false with the reason in err.
    bool greet(const std::string& secret, std::ostream& err);
    bool sendLine(const std::string& line);
    bool receiveLine(std::string& line);

    std::string place_;
    OwnedSocket socket_;
    std::string buffer_;
};

// True for a response object with "ok": true.
bool responseOk(const nlohmann::json& response);

// Sends each request in order and prints its response line to out, or with
// pretty the response as indented JSON; reasons for failing go to err.
int sendControlRequests(const ControlAddress& address, const std::vector<std::string>& requests, std::ostream& out,
                        std::ostream& err, bool pretty = false);

}  // namespace zynsim
