#include "zynsim/server/sim_server.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>

#include "sim_link/simulator_address.h"

namespace zynsim {

namespace {

// A control line longer than this is not a request of ours.
constexpr std::size_t kMaxControlLine = 64 * 1024;
constexpr int kWaitForever = -1;
constexpr short kFailed = POLLERR | POLLHUP | POLLNVAL;
// Enough to take in every request a driver may have queued before a control
// request, few enough that a client sending without end cannot hold the loop.
constexpr int kMaxCatchUpRounds = 4096;

pollfd watch(int fd, bool wantWrite) {
    return pollfd{fd, static_cast<short>(POLLIN | (wantWrite ? POLLOUT : 0)), 0};
}

const std::string kTooManyControlClients =
    nlohmann::json{{"ok", false}, {"error", "too many control clients: " + std::to_string(kMaxControlClients) +
                                                " are connected; close one and try again"}}
        .dump() +
    "\n";

// A peer whose unread answers have grown past the bound: the next answer is
// not queued, the peer is disconnected instead.
bool pastOutputBound(const StreamConnection& connection, const char* peer) {
    if (connection.pendingBytes() <= kMaxQueuedOutput) {
        return false;
    }
    std::cerr << "zynsim: the " << peer << " left " << connection.pendingBytes()
              << " bytes of answers unread; disconnecting it" << std::endl;
    return true;
}

bool descriptorShortage(int error) {
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

bool readable(int fd) {
    pollfd check{fd, POLLIN, 0};
    return ::poll(&check, 1, 0) > 0 && check.revents != 0;
}

}  // namespace

SimServer::SimServer(ModuleModel& model, const ServerPaths& paths)
    : model_(model), moduleSocket_(paths.module), commands_(model, *this), loopbackSecret_(paths.loopbackSecret) {
    if (paths.control) {
        if (*paths.control == paths.module) {
            throw SocketError("the control socket needs a path of its own");
        }
        controlSocket_ = std::make_unique<ListeningSocket>(*paths.control);
    }
    if (paths.loopback) {
        if (!sim_link::wellFormedSecret(loopbackSecret_)) {
            throw SocketError("the loopback listener needs a secret of " + std::to_string(sim_link::kSecretDigits) +
                              " hex digits");
        }
        loopbackSocket_ = std::make_unique<LoopbackListener>(*paths.loopback);
    }
}

std::string SimServer::loopbackAddress() const { return loopbackSocket_ ? loopbackSocket_->address() : ""; }

std::string SimServer::loopbackSimulatorValue() const {
    return loopbackSocket_ ? sim_link::loopbackSimulatorValue(loopbackSocket_->port(), loopbackSecret_) : "";
}

void SimServer::refuseConnections(bool on) {
    if (on) {
        moduleSocket_.suspend();
        if (loopbackSocket_) {
            loopbackSocket_->suspend();
        }
    } else {
        moduleSocket_.resume();
        if (loopbackSocket_) {
            loopbackSocket_->resume();
        }
    }
}

bool SimServer::dropConnection() {
    if (!client_) {
        return false;
    }
    client_.reset();
    return true;
}

void SimServer::clearLinkFaults() {
    dropAfter_.reset();
    refuseConnections(false);
}

// What one round of the loop watches: the descriptors in a fixed order
// (signals first, then whichever of the others are open) and where each lies.
struct SimServer::Watched {
    std::vector<pollfd> fds;
    std::optional<std::size_t> clientAt, listenAt, loopbackAt, controlAt;
    std::size_t firstGreetingPeer = 0;
    std::size_t firstControlClient = 0;
};

SimServer::Watched SimServer::watched(bool acceptingNow) const {
    Watched w;
    w.fds.push_back(watch(signals_.fd(), false));
    const auto add = [&w](std::optional<std::size_t>& at, int fd, bool wantWrite) {
        at = w.fds.size();
        w.fds.push_back(watch(fd, wantWrite));
    };
    if (client_) {
        add(w.clientAt, client_->fd(), client_->hasPending());
    }
    if (acceptingNow && moduleSocket_.listening()) {
        add(w.listenAt, moduleSocket_.fd(), false);
    }
    if (acceptingNow && loopbackSocket_ && loopbackSocket_->listening()) {
        add(w.loopbackAt, loopbackSocket_->fd(), false);
    }
    if (acceptingNow && controlSocket_) {
        add(w.controlAt, controlSocket_->fd(), false);
    }
    w.firstGreetingPeer = w.fds.size();
    for (const GreetingPeer& peer : greetingPeers_) {
        w.fds.push_back(watch(peer.connection.fd(), peer.connection.hasPending()));
    }
    w.firstControlClient = w.fds.size();
    for (const ControlClient& control : controlClients_) {
        // A client whose long answer is being written is not read from
        // meanwhile, so its next requests wait in the socket.
        const bool streaming = control.streaming.has_value();
        w.fds.push_back(pollfd{control.connection.fd(),
                               static_cast<short>((streaming ? 0 : POLLIN) |
                                                  (streaming || control.connection.hasPending() ? POLLOUT : 0)),
                               0});
    }
    return w;
}

void SimServer::serveReady(const Watched& w) {
    const auto ready = [&w](const std::optional<std::size_t>& at) { return at && w.fds[*at].revents != 0; };
    if (ready(w.clientAt)) {
        serveClient(w.fds[*w.clientAt].revents);
    }
    std::size_t peerAt = w.firstGreetingPeer;
    for (GreetingPeer& peer : greetingPeers_) {
        if (w.fds[peerAt].revents != 0) {
            serveGreetingPeer(peer, w.fds[peerAt].revents);
        }
        ++peerAt;
    }
    greetingPeers_.remove_if([](const GreetingPeer& peer) { return !peer.connection.open(); });
    closeLateGreetingPeers();
    if (ready(w.listenAt)) {
        acceptClient(moduleSocket_.accept(), false);
    }
    if (ready(w.loopbackAt)) {
        acceptClient(loopbackSocket_->accept(), true);
    }
    std::size_t at = w.firstControlClient;
    for (ControlClient& control : controlClients_) {
        if (at < w.fds.size() && w.fds[at].revents != 0) {
            serveControlClient(control, w.fds[at].revents);
        }
        ++at;
    }
    controlClients_.remove_if([](const ControlClient& control) { return !control.connection.open(); });
    if (ready(w.controlAt)) {
        acceptControlClient();
    }
}

void SimServer::run() {
    for (;;) {
        const bool acceptingNow = accepting();
        Watched w = watched(acceptingNow);
        if (::poll(w.fds.data(), w.fds.size(), pollTimeoutMs(acceptingNow)) < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::runtime_error(std::string("poll failed: ") + std::strerror(errno));
        }
        if (w.fds[0].revents != 0 && signals_.stopRequested()) {
            return;
        }
        serveReady(w);
    }
}

bool SimServer::accepting() {
    if (acceptPausedUntil_ && std::chrono::steady_clock::now() >= *acceptPausedUntil_) {
        acceptPausedUntil_.reset();
    }
    return !acceptPausedUntil_;
}

// A failed accept leaves the connection waiting and the listening socket
// readable: watching it again at once would spin the loop at full speed.
void SimServer::acceptFailed(int error) {
    if (!descriptorShortage(error)) {
        return;  // the connection went away before it was taken, or a signal came
    }
    std::cerr << "zynsim: cannot accept a connection: " << std::strerror(error) << "; trying again in "
              << kAcceptPause.count() << " ms" << std::endl;
    acceptPausedUntil_ = std::chrono::steady_clock::now() + kAcceptPause;
}

int SimServer::pollTimeoutMs(bool acceptingNow) const {
    std::optional<std::chrono::steady_clock::time_point> wakeAt;
    if (!acceptingNow) {
        wakeAt = std::chrono::steady_clock::now() + kAcceptPause;
    }
    for (const GreetingPeer& peer : greetingPeers_) {
        if (!wakeAt || peer.helloBy < *wakeAt) {
            wakeAt = peer.helloBy;
        }
    }
    if (!wakeAt) {
        return kWaitForever;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*wakeAt - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, kHelloTimeout.count()));
}

bool SimServer::acceptClient(UniqueFd fd, bool overLoopback) {
    if (!fd) {
        acceptFailed(errno);
        return false;
    }
    if (greetingPeers_.size() >= kMaxGreetingPeers) {
        std::cerr << "zynsim: " << kMaxGreetingPeers
                  << " connections to the module are still to greet; closing a further one" << std::endl;
        return true;
    }
    greetingPeers_.push_back(GreetingPeer{StreamConnection(std::move(fd)), {}, overLoopback,
                                          std::chrono::steady_clock::now() + kHelloTimeout});
    return true;
}

void SimServer::closeLateGreetingPeers() {
    const auto now = std::chrono::steady_clock::now();
    greetingPeers_.remove_if([now](const GreetingPeer& peer) {
        if (peer.helloBy > now) {
            return false;
        }
        std::cerr << "zynsim: a connection to the module sent no greeting within " << kHelloTimeout.count()
                  << " ms; closing it" << std::endl;
        return true;
    });
}

void SimServer::serveGreetingPeer(GreetingPeer& peer, short events) {
    StreamConnection& connection = peer.connection;
    if ((events & POLLIN) != 0 || (events & kFailed) != 0) {
        const bool alive = connection.receiveInto(peer.input);
        const auto newline = std::find(peer.input.begin(), peer.input.end(), '\n');
        if (newline != peer.input.end()) {
            const std::string line(peer.input.begin(), newline);
            peer.input.erase(peer.input.begin(), newline + 1);
            if (answerHello(peer, line)) {
                return;
            }
        } else if (peer.input.size() >= sim_link::kMaxGreetingLine) {
            refusePeer(peer, sim_link::Refusal::greeting, "no greeting of a driver",
                       "a connection to the module sent no greeting of a driver; closing it");
        } else if (!alive) {
            connection.close();
            return;
        }
    }
    if (!connection.flush()) {
        connection.close();
    }
}

void SimServer::refusePeer(GreetingPeer& peer, sim_link::Refusal refusal, const std::string& text,
                           const std::string& logLine) {
    std::cerr << "zynsim: " << logLine << std::endl;
    // Said once, as far as the socket takes it at once; then closed.
    peer.connection.queue(sim_link::refusalLine(refusal, text));
    static_cast<void>(peer.connection.flush());
    peer.connection.close();
}

void SimServer::noticeClosedClient() {
    for (int round = 0; round < kMaxCatchUpRounds && client_ && readable(client_->fd()); ++round) {
        serveClient(POLLIN);
    }
}

bool SimServer::answerHello(GreetingPeer& peer, const std::string& line) {
    const std::string where = peer.overLoopback ? loopbackAddress() : moduleSocket_.path();
    const std::optional<sim_link::Hello> hello = sim_link::parseHello(line);
    if (!hello) {
        refusePeer(peer, sim_link::Refusal::greeting, "no greeting of a driver",
                   "a connection on " + where + " sent no greeting of a driver; closing it");
        return false;
    }
    if (hello->version != sim_link::kGreetingVersion) {
        const std::string speaks = "this module speaks greeting version " + std::to_string(sim_link::kGreetingVersion);
        refusePeer(peer, sim_link::Refusal::version, speaks,
                   "a driver on " + where + " greeted with version " + std::to_string(hello->version) + ", " +
                       speaks + "; closing it");
        return false;
    }
    if (peer.overLoopback && !sim_link::sameSecret(hello->secret, loopbackSecret_)) {
        refusePeer(peer, sim_link::Refusal::secret, "wrong or missing secret",
                   std::string("refused a connection on ") + where + ": " +
                       (hello->secret.empty() ? "it gave no secret" : "wrong secret") +
                       "; nothing was read or changed");
        return false;
    }
    noticeClosedClient();
    if (client_) {
        refusePeer(peer, sim_link::Refusal::busy, "another client holds the link; the module serves one at a time",
                   "refused a second client on " + where + ": another client holds the link");
        return false;
    }
    // A request cut off with the previous link is gone with it.
    model_.discardPartialRequest();
    client_.emplace(std::move(peer.connection));
    client_->queue(sim_link::welcomeLine());
    std::vector<std::uint8_t> early;
    early.swap(peer.input);
    takeModuleBytes(early, true);
    if (client_ && !client_->flush()) {
        client_.reset();
    }
    return true;
}

void SimServer::serveClient(short events) {
    if ((events & POLLIN) != 0 || (events & kFailed) != 0) {
        std::vector<std::uint8_t> input;
        const bool alive = client_->receiveInto(input);
        takeModuleBytes(input, alive);
        if (!client_) {
            return;
        }
    }
    if (!client_->flush()) {
        client_.reset();
    }
}

void SimServer::takeModuleBytes(const std::vector<std::uint8_t>& input, bool alive) {
    std::vector<std::uint8_t> reply;
    if (dropAfter_) {
        const std::uint64_t before = model_.requestsDecoded();
        model_.receive(input, reply, *dropAfter_);
        *dropAfter_ -= model_.requestsDecoded() - before;
    } else {
        model_.receive(input, reply);
    }
    if (pastOutputBound(*client_, "module client")) {
        client_.reset();
        return;
    }
    client_->queue(reply);
    if (dropAfter_ && *dropAfter_ == 0) {
        dropAfter_.reset();
        client_->flush();  // the replies of the counted requests still go out
        client_.reset();
        return;
    }
    if (!alive) {
        client_.reset();
    }
}

// The driver's writes get no answer, so a control request is often the first
// look at them: whatever the link delivered before the request arrived is
// taken in first, a connection still waiting to be accepted included.
void SimServer::catchUpWithLink() {
    for (int round = 0; round < kMaxCatchUpRounds; ++round) {
        const auto greeting = std::find_if(greetingPeers_.begin(), greetingPeers_.end(), [](const GreetingPeer& peer) {
            return peer.connection.open() && readable(peer.connection.fd());
        });
        if (client_ && readable(client_->fd())) {
            serveClient(POLLIN);
        } else if (greeting != greetingPeers_.end()) {
            serveGreetingPeer(*greeting, POLLIN);
            if (!greeting->connection.open()) {
                greetingPeers_.erase(greeting);
            }
        } else if (accepting() && moduleSocket_.listening() && readable(moduleSocket_.fd()) &&
                   acceptClient(moduleSocket_.accept(), false)) {
            continue;
        } else if (accepting() && loopbackSocket_ && loopbackSocket_->listening() &&
                   readable(loopbackSocket_->fd()) && acceptClient(loopbackSocket_->accept(), true)) {
            continue;
        } else {
            return;
        }
    }
}

void SimServer::acceptControlClient() {
    UniqueFd fd = controlSocket_->accept();
    if (!fd) {
        acceptFailed(errno);
        return;
    }
    if (controlClients_.size() >= kMaxControlClients) {
        // Said once, as far as the socket takes it at once; then closed.
        StreamConnection refused(std::move(fd));
        refused.queue(kTooManyControlClients);
        static_cast<void>(refused.flush());
        return;
    }
    controlClients_.push_back(ControlClient{StreamConnection(std::move(fd)), {}, false, std::nullopt});
}

void SimServer::serveControlClient(ControlClient& client, short events) {
    StreamConnection& connection = client.connection;
    if (!client.closing && !client.streaming && ((events & POLLIN) != 0 || (events & kFailed) != 0)) {
        client.closing = !connection.receiveInto(client.input);
        if (std::find(client.input.begin(), client.input.end(), '\n') != client.input.end()) {
            catchUpWithLink();
        }
    }
    answerControlLines(client);
    if (!connection.open()) {
        return;
    }
    if (!client.streaming && client.input.size() > kMaxControlLine) {
        connection.queue(nlohmann::json{{"ok", false}, {"error", "request line too long"}}.dump() + "\n");
        client.input.clear();
        client.closing = true;
    }
    if (!connection.flush() || (client.closing && !client.streaming && !connection.hasPending())) {
        connection.close();
    }
}

void SimServer::answerControlLines(ControlClient& client) {
    StreamConnection& connection = client.connection;
    for (;;) {
        while (client.streaming && connection.pendingBytes() < kAnswerWatermark) {
            std::string piece;
            if (client.streaming->writeNext(model_, piece)) {
                client.streaming.reset();
            }
            connection.queue(piece);
        }
        if (client.streaming) {
            return;  // more once the socket has taken what waits
        }
        const auto newline = std::find(client.input.begin(), client.input.end(), '\n');
        if (newline == client.input.end()) {
            return;
        }
        const std::string line(client.input.begin(), newline);
        client.input.erase(client.input.begin(), newline + 1);
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        if (pastOutputBound(connection, "control client")) {
            connection.close();
            return;
        }
        ControlCommands::Reply reply = commands_.respond(line);
        if (reply.requests) {
            client.streaming = std::move(reply.requests);
        } else {
            connection.queue(reply.line);
        }
    }
}

}  // namespace zynsim
