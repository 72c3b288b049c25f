// Serves the module model on a Unix-domain socket or a loopback TCP port or
// both, and the control protocol on a second socket or port, in one loop
// that waits on all of them at once.
//
// Every module connection opens with the greeting of sim_link/link_greeting.h
// before any wire byte. On the loopback port the client and the module each
// prove with a challenge and a keyed digest that they hold the listener's
// secret, which never crosses the link; a peer that cannot is refused with a
// ZYNSIM-REFUSED line, having read or changed nothing. A control client on a
// loopback port proves the same of that port's own secret, with the
// control link's hello. The module serves one
// client at a time, as a chip allows one open: while a client holds the
// link, another is refused as busy and the holder's traffic is untouched;
// once the holder closes or dies, the next connection is let in.
//
// No peer can take the server down, hold it or lock others out. The Unix
// socket, the loopback port and the control port each keep a pool of at most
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
#include <cstdint>
#include <iostream>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim_link/greeting_exchange.h"
#include "zynsim/control/control_commands.h"
#include "zynsim/control/link_controls.h"
#include "zynsim/control/requests_answer.h"
#include "zynsim/model/module_model.h"
#include "zynsim/server/listener.h"
#include "zynsim/server/loopback_listener.h"
#include "zynsim/server/notice_throttle.h"
#include "zynsim/server/signal_watch.h"
#include "zynsim/server/stream_connection.h"

namespace zynsim {

inline constexpr std::size_t kMaxControlClients = 16;
inline constexpr std::size_t kMaxGreetingPeers = 16;
// Near the driver's own patience (sim_link::kAnswerTimeout): an honest
// driver has greeted long before.
inline constexpr std::chrono::milliseconds kGreetingTimeout{1500};
// Connections taken from one listening socket in one round of the loop.
inline constexpr int kAcceptsPerRound = 8;
inline constexpr std::size_t kMaxQueuedOutput = std::size_t{1024} * 1024;
// A long answer gets its next piece once less than this waits to be sent.
inline constexpr std::size_t kAnswerWatermark = std::size_t{64} * 1024;
inline constexpr std::chrono::milliseconds kAcceptPause{100};

// Where the server serves; at least one place for the module.
struct ServerPaths {
    std::optional<std::string> module;           // the Unix socket the driver's D2XX connects to, if any
    std::optional<std::string> control;          // the control socket, if any
    std::optional<std::string> loopback;         // "127.0.0.1:PORT" for the module, if any
    std::string loopbackSecret;                  // what a driver's greeting on the loopback port must prove
    std::optional<std::string> controlLoopback;  // "127.0.0.1:PORT" for control requests, if any
    std::string controlSecret;                   // what a control client there must prove
    bool untilInputEnds = false;                 // the end of standard input stops it too
};

class SimServer final : public LinkControls {
public:
    // Binds the sockets; throws SocketError (or std::runtime_error).
    SimServer(ModuleModel& model, const ServerPaths& paths);

    // The loopback address served for the module, with its port; empty when none.
    std::string loopbackAddress() const;
    // The ZYN_SIMULATOR value that reaches the loopback listener, secret
    // included; empty when none.
    std::string loopbackSimulatorValue() const;
    // The value that reaches the control port, "tcp:127.0.0.1:PORT:SECRET";
    // empty when none.
    std::string controlLoopbackValue() const;

    // Serves until a stop is requested (SignalWatch).
    void run();

    void refuseConnections(bool on) override;
    bool refusingConnections() const override { return refusing_; }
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
        Listener* listener = nullptr;  // none when that place is not served
        sim_link::LinkKind kind = sim_link::LinkKind::module;
        std::string secret;  // what its clients must prove; empty on a Unix socket
        std::list<GreetingPeer> peers;
    };

    // Takes socket as a new connection that has yet to greet; false when the
    // accept gave none.
    bool acceptClient(OwnedSocket socket, int error, GreetingPool& pool);
    // Takes the connections waiting on a listening socket, a round's worth.
    void acceptInto(GreetingPool& pool);
    // Closes the pool's oldest silent connection (or, with none silent, its
    // oldest) once the hellos already waiting have been heard.
    void makeRoom(GreetingPool& pool);
    void serveGreetingPeer(GreetingPeer& peer, Readiness ready, const GreetingPool& pool);
    // Takes one complete greeting line; true when the peer is done greeting:
    // it became the client, or was refused.
    bool takeGreetingLine(GreetingPeer& peer, const std::string& line, const GreetingPool& pool);
    // The client has greeted: it takes the link, or is refused as busy.
    void admitClient(GreetingPeer& peer, const GreetingPool& pool);
    // A control client has greeted: it is served, or refused as one too many.
    void admitControlClient(GreetingPeer& peer, const GreetingPool& pool);
    // Sends the refusal line, then closes; says why on standard error.
    void refusePeer(GreetingPeer& peer, sim_link::Refusal refusal, const std::string& text, const std::string& notice);
    void refusePeer(GreetingPeer& peer, const std::string& refusalLine, const std::string& notice);
    // Where a pool's connections came in, for the lines on standard error.
    static std::string placeOf(const GreetingPool& pool);
    // The holder's hang-up is taken in before a newcomer is told it is busy.
    void noticeClosedClient();
    void closeLateGreetingPeers(GreetingPool& pool);
    void dropClosedGreetingPeers();
    int pollTimeoutMs(bool acceptingNow) const;
    struct Watched;
    Watched watched(bool acceptingNow) const;
    void serveReady(const Watched& watched);
    void serveClient(Readiness ready);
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
    void serveControlClient(ControlClient& client, Readiness ready);
    // Answers the complete request lines in order, and writes the next
    // pieces of a long answer while little of it waits to be sent.
    void answerControlLines(ControlClient& client);

    ModuleModel& model_;
    SignalWatch signals_;
    std::unique_ptr<Listener> moduleSocket_;
    std::unique_ptr<LoopbackListener> loopbackSocket_;
    std::unique_ptr<Listener> controlSocket_;
    std::unique_ptr<LoopbackListener> controlLoopback_;
    ControlCommands commands_;
    std::optional<StreamConnection> client_;
    GreetingPool unixPeers_;
    GreetingPool loopbackPeers_;
    GreetingPool controlPeers_;
    NoticeThrottle notices_{std::cerr};
    std::list<ControlClient> controlClients_;
    std::optional<std::uint64_t> dropAfter_;
    bool refusing_ = false;
    std::optional<std::chrono::steady_clock::time_point> acceptPausedUntil_;
};

}  // namespace zynsim
