// Serves the module model on a Unix-domain socket, and if asked on a loopback
// TCP port as well, one client at a time (a new connection on either takes
// the link over from the previous client), and the control protocol on a
// second socket, in one poll() loop.
//
// No peer can take the server down or hold it: control clients past
// kMaxControlClients are refused with an error line, a peer that leaves more
// than kMaxQueuedOutput bytes of answers unread is disconnected (with a line
// on standard error), and when the system has no descriptor left for a new
// connection, accepting pauses for kAcceptPause instead of spinning.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zynsim/control_commands.h"
#include "zynsim/link_controls.h"
#include "zynsim/loopback_listener.h"
#include "zynsim/module_model.h"
#include "zynsim/signal_watch.h"
#include "zynsim/stream_connection.h"
#include "zynsim/unix_socket.h"

namespace zynsim {

inline constexpr std::size_t kMaxControlClients = 16;
inline constexpr std::size_t kMaxQueuedOutput = 1024 * 1024;
inline constexpr std::chrono::milliseconds kAcceptPause{100};

struct ServerPaths {
    std::string module;                  // the socket the driver's D2XX connects to
    std::optional<std::string> control;  // the control socket, if any
    std::optional<std::string> loopback; // "127.0.0.1:PORT" for the module too, if any
};

class SimServer final : public LinkControls {
public:
    // Binds the sockets; throws SocketError (or std::runtime_error).
    SimServer(ModuleModel& model, const ServerPaths& paths);

    // The loopback address served, with its port; empty when none.
    std::string loopbackAddress() const;

    // Serves until SIGINT or SIGTERM arrives.
    void run();

    void refuseConnections(bool on) override;
    bool refusingConnections() const override { return !moduleSocket_.listening(); }
    bool dropConnection() override;
    void dropAfterRequests(std::uint64_t requests) override { dropAfter_ = requests; }
    bool clientConnected() const override { return client_.has_value(); }
    void clearLinkFaults() override;

private:
    struct ControlClient {
        StreamConnection connection;
        std::vector<std::uint8_t> input;
        bool closing = false;  // close once the answers are sent
    };

    // Takes fd as the link's client; false when the accept gave none.
    bool acceptClient(UniqueFd fd);
    void serveClient(short events);
    void catchUpWithLink();
    void acceptControlClient();
    // Whether the listening sockets are watched now: not while a shortage of
    // descriptors pauses accepting.
    bool accepting();
    // Notes a failed accept; a shortage of descriptors pauses accepting.
    void acceptFailed(int error);
    void serveControlClient(ControlClient& client, short events);

    ModuleModel& model_;
    SignalWatch signals_;
    ListeningSocket moduleSocket_;
    std::unique_ptr<LoopbackListener> loopbackSocket_;
    std::unique_ptr<ListeningSocket> controlSocket_;
    ControlCommands commands_;
    std::optional<StreamConnection> client_;
    std::list<ControlClient> controlClients_;
    std::optional<std::uint64_t> dropAfter_;
    std::optional<std::chrono::steady_clock::time_point> acceptPausedUntil_;
};

}  // namespace zynsim
