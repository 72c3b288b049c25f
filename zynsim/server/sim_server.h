// Serves the module model on a Unix-domain socket, and if asked on a loopback
// TCP port as well, and the control protocol on a second socket, in one
// poll() loop.
//
// Every module connection opens with the greeting of sim_link/link_greeting.h
// before any wire byte. On the loopback port the client and the module each
// prove with a challenge and a keyed digest that they hold the listener's
// secret, which never crosses the link; a peer that cannot is refused with a
// ZYNSIM-REFUSED line, having read or changed nothing. The module serves one
// client at a time, as a chip allows one open: while a client holds the
// link, another is refused as busy and the holder's traffic is untouched;
// once the holder closes or dies, the next connection is let in.
//
// No peer can take the server down, hold it or lock others out. The Unix
// socket and the loopback port each keep a pool of at most
// kMaxGreetingPeers connections still to greet: when a pool is full, its
// oldest connection that has sent nothing is closed to make room (any hello
// already waiting is heard first). A connection that has not greeted within
// kGreetingTimeout is closed. Every refusal and closing before the welcome
// is said with a ZYNSIM-REFUSED line to the peer, and on standard error a
// few times a second at most (NoticeThrottle). Control clients past
// kMaxControlClients are refused, a peer that leaves more than
// kMaxQueuedOutput bytes of answers unread is disconnected (with a line on
// standard error), and when the system has no descriptor left for a new
// connection, accepting pauses for kAcceptPause instead of spinning.
#pragma once

#include <chrono>
#include <cstddef>
#include <iostream>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim_link/greeting_exchange.h"
#include "zynsim/control/control_commands.h"
#include "zynsim/control/link_controls.h"
#include "zynsim/server/loopback_listener.h"
#include "zynsim/model/module_model.h"
#include "zynsim/control/requests_answer.h"
#include "zynsim/server/notice_throttle.h"
#include "zynsim/server/signal_watch.h"
#include "zynsim/server/stream_connection.h"
#include "zynsim/server/unix_listening_socket.h"

namespace zynsim {

inline constexpr std::size_t kMaxControlClients = 16;
inline constexpr std::size_t kMaxGreetingPeers = 16;
// Near the driver's own patience (sim_link::kAnswerTimeout): an honest
// driver has greeted long before.
inline constexpr std::chrono::milliseconds kGreetingTimeout{1500};
// Connections taken from one listening socket in one round of the loop.
inline constexpr int kAcceptsPerRound = 8;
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
        sim_link::ServerGreeting exchange;
        std::chrono::steady_clock::time_point greetBy;
        bool heard = false;  // it has sent something
    };

    // The connections of one listening socket that are still to greet, in
    // the order they came.
    struct GreetingPool {
        bool overLoopback = false;
        std::list<GreetingPeer> peers;
    };

    // Takes fd as a new connection that has yet to greet; false when the
    // accept gave none.
    bool acceptClient(UniqueFd fd, GreetingPool& pool);
    // Takes the connections waiting on a listening socket, a round's worth.
    void acceptInto(GreetingPool& pool);
    // Closes the pool's oldest silent connection (or, with none silent, its
    // oldest) once the hellos already waiting have been heard.
    void makeRoom(GreetingPool& pool);
    void serveGreetingPeer(GreetingPeer& peer, short events, const GreetingPool& pool);
    // Takes one complete greeting line; true when the peer is done greeting:
    // it became the client, or was refused.
    bool takeGreetingLine(GreetingPeer& peer, const std::string& line, const GreetingPool& pool);
    // The client has greeted: it takes the link, or is refused as busy.
    void admitClient(GreetingPeer& peer, const GreetingPool& pool);
    // Sends the refusal line, then closes; says why on standard error.
    void refusePeer(GreetingPeer& peer, sim_link::Refusal refusal, const std::string& text,
                    const std::string& notice);
    void refusePeer(GreetingPeer& peer, const std::string& refusalLine, const std::string& notice);
    // Where a pool's connections came in, for the lines on standard error.
    std::string placeOf(const GreetingPool& pool) const;
    // The holder's hang-up is taken in before a newcomer is told it is busy.
    void noticeClosedClient();
    void closeLateGreetingPeers(GreetingPool& pool);
    void dropClosedGreetingPeers();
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
    GreetingPool unixPeers_{false, {}};
    GreetingPool loopbackPeers_{true, {}};
    NoticeThrottle notices_{std::cerr};
    std::list<ControlClient> controlClients_;
    std::optional<std::uint64_t> dropAfter_;
    std::optional<std::chrono::steady_clock::time_point> acceptPausedUntil_;
};

}  // namespace zynsim
