// Serves the module model on a Unix-domain socket, and if asked on a loopback
// TCP port as well, and the control protocol on a second socket, in one
// poll() loop.
//
// Every module connection opens with the greeting of sim_link/link_greeting.h
// before any wire byte. The loopback listener lets in only a greeting that
// carries its secret (compared in constant time); a peer with a wrong or
// missing one is closed after a line on standard error, having read or
// changed nothing. The module serves one client at a time, as a chip allows
// one open: while a client holds the link, another is refused as busy and
// the holder's traffic is untouched; once the holder closes or dies, the
// next connection is let in.
//
// No peer can take the server down or hold it: control clients past
// kMaxControlClients and greeting peers past kMaxGreetingPeers are refused, a
// connection that sends no hello within kHelloTimeout is closed, a peer that
// leaves more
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

#include "sim_link/link_greeting.h"
#include "zynsim/control/control_commands.h"
#include "zynsim/control/link_controls.h"
#include "zynsim/server/loopback_listener.h"
#include "zynsim/model/module_model.h"
#include "zynsim/control/requests_answer.h"
#include "zynsim/server/signal_watch.h"
#include "zynsim/server/stream_connection.h"
#include "zynsim/server/unix_listening_socket.h"

namespace zynsim {

inline constexpr std::size_t kMaxControlClients = 16;
inline constexpr std::size_t kMaxGreetingPeers = 16;
inline constexpr std::chrono::milliseconds kHelloTimeout{5000};
inline constexpr std::size_t kMaxQueuedOutput = 1024 * 1024;
// A long answer gets its next piece once less than this waits to be sent.
inline constexpr std::size_t kAnswerWatermark = 64 * 1024;
inline constexpr std::chrono::milliseconds kAcceptPause{100};

struct ServerPaths {
    std::string module;                  // the socket the driver's D2XX connects to
    std::optional<std::string> control;  // the control socket, if any
    std::optional<std::string> loopback; // "127.0.0.1:PORT" for the module too, if any
    std::string loopbackSecret;          // what a driver's greeting on the loopback port must carry
};

class SimServer final : public LinkControls {
public:
    // Binds the sockets; throws SocketError (or std::runtime_error).
    SimServer(ModuleModel& model, const ServerPaths& paths);

    // The loopback address served, with its port; empty when none.
    std::string loopbackAddress() const;
    // The ZYN_SIMULATOR value that reaches the loopback listener, secret
    // included; empty when none.
    std::string loopbackSimulatorValue() const;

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
        // An answer written a piece at a time; the next request waits for it.
        std::optional<RequestsAnswer> streaming;
    };

    struct GreetingPeer {
        StreamConnection connection;
        std::vector<std::uint8_t> input;
        bool overLoopback = false;
        std::chrono::steady_clock::time_point helloBy;
    };

    // Takes fd as a new connection that has yet to greet; false when the
    // accept gave none.
    bool acceptClient(UniqueFd fd, bool overLoopback);
    void serveGreetingPeer(GreetingPeer& peer, short events);
    // Decides on a complete hello line; true when the peer became the client.
    bool answerHello(GreetingPeer& peer, const std::string& line);
    void refusePeer(GreetingPeer& peer, sim_link::Refusal refusal, const std::string& text,
                    const std::string& logLine);
    // The holder's hang-up is taken in before a newcomer is told it is busy.
    void noticeClosedClient();
    void closeLateGreetingPeers();
    int pollTimeoutMs(bool acceptingNow) const;
    struct Watched;
    Watched watched(bool acceptingNow) const;
    void serveReady(const Watched& watched);
    void serveClient(short events);
    // Hands bytes from the client to the model and queues the replies;
    // alive is false once the client has hung up.
    void takeModuleBytes(const std::vector<std::uint8_t>& input, bool alive);
    void catchUpWithLink();
    void acceptControlClient();
    // Whether the listening sockets are watched now: not while a shortage of
    // descriptors pauses accepting.
    bool accepting();
    // Notes a failed accept; a shortage of descriptors pauses accepting.
    void acceptFailed(int error);
    void serveControlClient(ControlClient& client, short events);
    // Answers the complete request lines in order, and writes the next
    // pieces of a long answer while little of it waits to be sent.
    void answerControlLines(ControlClient& client);

    ModuleModel& model_;
    SignalWatch signals_;
    ListeningSocket moduleSocket_;
    std::unique_ptr<LoopbackListener> loopbackSocket_;
    std::unique_ptr<ListeningSocket> controlSocket_;
    ControlCommands commands_;
    std::string loopbackSecret_;
    std::optional<StreamConnection> client_;
    std::list<GreetingPeer> greetingPeers_;
    std::list<ControlClient> controlClients_;
    std::optional<std::uint64_t> dropAfter_;
    std::optional<std::chrono::steady_clock::time_point> acceptPausedUntil_;
};

}  // namespace zynsim
