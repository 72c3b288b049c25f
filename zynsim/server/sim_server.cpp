#include "zynsim/server/sim_server.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>
#include <string>

#include "sim_link/simulator_address.h"
#include "zynsim/server/unix_sockets.h"

namespace zynsim {

namespace {

// A control line longer than this is not a request of ours.
constexpr std::size_t kMaxControlLine = std::size_t{64} * 1024;
constexpr int kWaitForever = -1;
// Enough to take in every request a driver may have queued before a control
// request, few enough that a client sending without end cannot hold the loop.
constexpr int kMaxCatchUpRounds = 4096;

Watch watch(SocketId socket, bool wantSend) {
    return Watch{socket, true, wantSend, {}};
}

bool toReceive(Readiness ready) {
    return ready.receive || ready.failed;
}

const std::string kTooManyControlClients = controlFailureLine(
    "too many control clients: " + std::to_string(kMaxControlClients) + " are connected; close one and try again");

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

std::unique_ptr<LoopbackListener> loopbackListener(const std::optional<std::string>& address, const std::string& secret,
                                                   const char* what) {
    if (!address) {
        return nullptr;
    }
    if (!sim_link::wellFormedSecret(secret)) {
        throw SocketError(std::string{what} + " needs a secret of " + std::to_string(sim_link::kSecretDigits) +
                          " hex digits");
    }
    return std::make_unique<LoopbackListener>(*address);
}

}  // namespace

SimServer::SimServer(ModuleModel& model, const ServerPaths& paths)
    : model_(model), signals_(paths.untilInputEnds), commands_(model, *this) {
    if (!paths.module && !paths.loopback) {
        throw SocketError("nowhere to serve the module: give a socket path or a loopback address");
    }
    if (paths.control && paths.module && *paths.control == *paths.module) {
        throw SocketError("the control socket needs a path of its own");
    }
    if (paths.module) {
        moduleSocket_ = listenOnUnixSocket(*paths.module);
    }
    if (paths.control) {
        controlSocket_ = listenOnUnixSocket(*paths.control);
    }
    loopbackSocket_ = loopbackListener(paths.loopback, paths.loopbackSecret, "the loopback listener");
    controlLoopback_ = loopbackListener(paths.controlLoopback, paths.controlSecret, "the control port");
    unixPeers_ = GreetingPool{moduleSocket_.get(), sim_link::LinkKind::module, {}, {}};
    loopbackPeers_ = GreetingPool{loopbackSocket_.get(), sim_link::LinkKind::module, paths.loopbackSecret, {}};
    controlPeers_ = GreetingPool{controlLoopback_.get(), sim_link::LinkKind::control, paths.controlSecret, {}};
}

std::string SimServer::loopbackAddress() const {
    return loopbackSocket_ ? loopbackSocket_->place() : "";
}

std::string SimServer::loopbackSimulatorValue() const {
    return loopbackSocket_ ? sim_link::loopbackSimulatorValue(loopbackSocket_->port(), loopbackPeers_.secret) : "";
}

std::string SimServer::controlLoopbackValue() const {
    return controlLoopback_ ? sim_link::loopbackSimulatorValue(controlLoopback_->port(), controlPeers_.secret) : "";
}

void SimServer::refuseConnections(bool on) {
    for (Listener* listener : {moduleSocket_.get(), static_cast<Listener*>(loopbackSocket_.get())}) {
        if (listener == nullptr) {
            continue;
        }
        if (on) {
            listener->suspend();
        } else {
            listener->resume();
        }
    }
    refusing_ = on;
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
    std::vector<Watch> sockets;
    std::optional<std::size_t> clientAt, listenAt, loopbackAt, controlAt, controlLoopbackAt;
    std::size_t firstUnixPeer = 0;
    std::size_t firstLoopbackPeer = 0;
    std::size_t firstControlPeer = 0;
    std::size_t firstControlClient = 0;
};

SimServer::Watched SimServer::watched(bool acceptingNow) const {
    Watched w;
    for (const SocketId stop : signals_.sockets()) {
        w.sockets.push_back(watch(stop, false));
    }
    const auto add = [&w](std::optional<std::size_t>& at, SocketId socket, bool wantSend) {
        at = w.sockets.size();
        w.sockets.push_back(watch(socket, wantSend));
    };
    const auto addListener = [&add, acceptingNow](std::optional<std::size_t>& at, const Listener* listener) {
        if (acceptingNow && listener != nullptr && listener->listening()) {
            add(at, listener->socket(), false);
        }
    };
    if (client_) {
        add(w.clientAt, client_->socket(), client_->hasPending());
    }
    addListener(w.listenAt, moduleSocket_.get());
    addListener(w.loopbackAt, loopbackSocket_.get());
    addListener(w.controlAt, controlSocket_.get());
    addListener(w.controlLoopbackAt, controlLoopback_.get());
    const auto addPool = [&w](const GreetingPool& pool) {
        for (const GreetingPeer& peer : pool.peers) {
            w.sockets.push_back(watch(peer.connection.socket(), peer.connection.hasPending()));
        }
    };
    w.firstUnixPeer = w.sockets.size();
    addPool(unixPeers_);
    w.firstLoopbackPeer = w.sockets.size();
    addPool(loopbackPeers_);
    w.firstControlPeer = w.sockets.size();
    addPool(controlPeers_);
    w.firstControlClient = w.sockets.size();
    for (const ControlClient& control : controlClients_) {
        // A client whose long answer is being written is not read from
        // meanwhile, so its next requests wait in the socket.
        const bool streaming = control.streaming.has_value();
        w.sockets.push_back(
            Watch{control.connection.socket(), !streaming, streaming || control.connection.hasPending(), {}});
    }
    return w;
}

void SimServer::serveReady(const Watched& w) {
    const auto ready = [&w](const std::optional<std::size_t>& at) { return at && w.sockets[*at].ready.any(); };
    if (ready(w.clientAt)) {
        serveClient(w.sockets[*w.clientAt].ready);
    }
    const auto servePool = [this, &w](GreetingPool& pool, std::size_t at) {
        for (GreetingPeer& peer : pool.peers) {
            if (w.sockets[at].ready.any()) {
                serveGreetingPeer(peer, w.sockets[at].ready, pool);
            }
            ++at;
        }
    };
    servePool(unixPeers_, w.firstUnixPeer);
    servePool(loopbackPeers_, w.firstLoopbackPeer);
    servePool(controlPeers_, w.firstControlPeer);
    dropClosedGreetingPeers();
    for (GreetingPool* pool : {&unixPeers_, &loopbackPeers_, &controlPeers_}) {
        closeLateGreetingPeers(*pool);
    }
    if (ready(w.listenAt)) {
        acceptInto(unixPeers_);
    }
    if (ready(w.loopbackAt)) {
        acceptInto(loopbackPeers_);
    }
    if (ready(w.controlLoopbackAt)) {
        acceptInto(controlPeers_);
    }
    notices_.catchUp(std::chrono::steady_clock::now());
    std::size_t at = w.firstControlClient;
    for (ControlClient& control : controlClients_) {
        if (at < w.sockets.size()) {
            if (w.sockets[at].ready.any()) {
                serveControlClient(control, w.sockets[at].ready);
            }
        } else if (control.connection.open()) {
            serveControlClient(control, Readiness{});  // admitted in this round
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
        if (!waitForSockets(w.sockets, pollTimeoutMs(acceptingNow))) {
            continue;
        }
        for (std::size_t n = 0; n < signals_.sockets().size(); ++n) {
            if (w.sockets[n].ready.any() && signals_.stopRequested(w.sockets[n].socket)) {
                notices_.flush();
                return;
            }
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
    std::cerr << "zynsim: cannot accept a connection: " << socketErrorText(error) << "; trying again in "
              << kAcceptPause.count() << " ms" << std::endl;
    acceptPausedUntil_ = std::chrono::steady_clock::now() + kAcceptPause;
}

int SimServer::pollTimeoutMs(bool acceptingNow) const {
    std::optional<std::chrono::steady_clock::time_point> wakeAt;
    if (!acceptingNow) {
        wakeAt = std::chrono::steady_clock::now() + kAcceptPause;
    }
    const auto wakeBy = [&wakeAt](std::chrono::steady_clock::time_point at) {
        if (!wakeAt || at < *wakeAt) {
            wakeAt = at;
        }
    };
    for (const GreetingPool* pool : {&unixPeers_, &loopbackPeers_, &controlPeers_}) {
        for (const GreetingPeer& peer : pool->peers) {
            wakeBy(peer.greetBy);
        }
    }
    if (const auto summary = notices_.nextDue()) {
        wakeBy(*summary);
    }
    if (!wakeAt) {
        return kWaitForever;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*wakeAt - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(
        left.count(), 0, std::max(kGreetingTimeout, NoticeThrottle::kInterval).count()));
}

bool SimServer::acceptClient(OwnedSocket socket, int error, GreetingPool& pool) {
    if (!socket) {
        acceptFailed(error);
        return false;
    }
    if (pool.peers.size() >= kMaxGreetingPeers) {
        makeRoom(pool);
    }
    pool.peers.push_back(GreetingPeer{StreamConnection(std::move(socket)),
                                      {},
                                      sim_link::ServerGreeting{pool.secret, pool.kind},
                                      std::chrono::steady_clock::now() + kGreetingTimeout,
                                      false});
    return true;
}

void SimServer::acceptInto(GreetingPool& pool) {
    // The first is waiting (the wait said so); a further one only while the
    // listening socket says another is, so that no accept blocks.
    const auto waiting = [&pool](int taken) {
        return pool.listener != nullptr && pool.listener->listening() &&
               (taken == 0 || readableNow(pool.listener->socket()));
    };
    for (int taken = 0; taken < kAcceptsPerRound && waiting(taken); ++taken) {
        int error = 0;
        OwnedSocket socket = pool.listener->accept(error);
        if (!acceptClient(std::move(socket), error, pool)) {
            return;
        }
    }
}

void SimServer::makeRoom(GreetingPool& pool) {
    // A driver's hello follows its connect at once: what has arrived by now
    // makes its connection one that has spoken, which the flood of silent
    // ones does not push out.
    for (GreetingPeer& peer : pool.peers) {
        if (!peer.heard && peer.connection.open() && readableNow(peer.connection.socket())) {
            serveGreetingPeer(peer, Readiness{true, false, false}, pool);
        }
    }
    dropClosedGreetingPeers();
    if (pool.peers.size() < kMaxGreetingPeers) {
        return;
    }
    const auto silent =
        std::find_if(pool.peers.begin(), pool.peers.end(), [](const GreetingPeer& peer) { return !peer.heard; });
    GreetingPeer& oldest = silent != pool.peers.end() ? *silent : pool.peers.front();
    const std::string place = placeOf(pool);
    refusePeer(oldest, sim_link::Refusal::crowded,
               std::to_string(kMaxGreetingPeers) + " connections waited to greet; this was the oldest",
               std::to_string(kMaxGreetingPeers) + " connections to the module on " + place +
                   " are still to greet; closing the oldest " + (oldest.heard ? "one" : "silent one"));
    dropClosedGreetingPeers();
}

void SimServer::dropClosedGreetingPeers() {
    for (GreetingPool* pool : {&unixPeers_, &loopbackPeers_, &controlPeers_}) {
        pool->peers.remove_if([](const GreetingPeer& peer) { return !peer.connection.open(); });
    }
}

std::string SimServer::placeOf(const GreetingPool& pool) {
    return pool.listener != nullptr ? pool.listener->place() : std::string{};
}

void SimServer::closeLateGreetingPeers(GreetingPool& pool) {
    const auto now = std::chrono::steady_clock::now();
    for (GreetingPeer& peer : pool.peers) {
        if (peer.greetBy <= now && peer.connection.open()) {
            refusePeer(peer, sim_link::Refusal::timeout,
                       "no greeting within " + std::to_string(kGreetingTimeout.count()) + " ms",
                       "a connection to the module on " + placeOf(pool) + " did not greet within " +
                           std::to_string(kGreetingTimeout.count()) + " ms; closing it");
        }
    }
    dropClosedGreetingPeers();
}

void SimServer::serveGreetingPeer(GreetingPeer& peer, Readiness ready, const GreetingPool& pool) {
    StreamConnection& connection = peer.connection;
    if (toReceive(ready)) {
        const std::size_t before = peer.input.size();
        const bool alive = connection.receiveInto(peer.input);
        peer.heard = peer.heard || peer.input.size() > before;
        for (;;) {
            const auto newline = std::find(peer.input.begin(), peer.input.end(), '\n');
            // The bound holds for the whole line, its line end included,
            // whether or not the line end has come.
            const auto length = static_cast<std::size_t>(newline - peer.input.begin()) + 1;
            if (length > sim_link::kMaxGreetingLine) {
                refusePeer(peer, sim_link::Refusal::greeting,
                           "a greeting line is at most " + std::to_string(sim_link::kMaxGreetingLine) + " bytes",
                           "a connection on " + placeOf(pool) + " sent a line longer than a greeting; closing it");
                return;
            }
            if (newline == peer.input.end()) {
                break;
            }
            const std::string line(peer.input.begin(), newline);
            peer.input.erase(peer.input.begin(), newline + 1);
            if (takeGreetingLine(peer, line, pool)) {
                return;
            }
        }
        if (!alive) {
            connection.close();
            return;
        }
    }
    if (!connection.flush()) {
        connection.close();
    }
}

void SimServer::refusePeer(GreetingPeer& peer, sim_link::Refusal refusal, const std::string& text,
                           const std::string& notice) {
    refusePeer(peer, sim_link::refusalLine(refusal, text), notice);
}

void SimServer::refusePeer(GreetingPeer& peer, const std::string& refusalLine, const std::string& notice) {
    notices_.say(notice, std::chrono::steady_clock::now());
    // Said once, as far as the socket takes it at once; then closed.
    peer.connection.queue(refusalLine);
    static_cast<void>(peer.connection.flush());
    peer.connection.close();
}

void SimServer::noticeClosedClient() {
    for (int round = 0; round < kMaxCatchUpRounds && client_ && readableNow(client_->socket()); ++round) {
        serveClient(Readiness{true, false, false});
    }
}

bool SimServer::takeGreetingLine(GreetingPeer& peer, const std::string& line, const GreetingPool& pool) {
    using Kind = sim_link::ServerGreeting::Step::Kind;
    const sim_link::ServerGreeting::Step step = peer.exchange.take(line);
    switch (step.kind) {
        case Kind::answer:
            peer.connection.queue(step.line);
            return false;
        case Kind::refused:
            refusePeer(
                peer, step.line,
                "refused a connection on " + placeOf(pool) + ": it " + step.said + "; nothing was read or changed");
            return true;
        case Kind::accepted:
            if (pool.kind == sim_link::LinkKind::control) {
                admitControlClient(peer, pool);
            } else {
                admitClient(peer, pool);
            }
            return true;
    }
    return true;
}

void SimServer::admitClient(GreetingPeer& peer, const GreetingPool& pool) {
    noticeClosedClient();
    if (client_) {
        refusePeer(peer, sim_link::Refusal::busy, "another client holds the link; the module serves one at a time",
                   "refused a second client on " + placeOf(pool) + ": another client holds the link");
        return;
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
}

void SimServer::admitControlClient(GreetingPeer& peer, const GreetingPool& pool) {
    if (controlClients_.size() >= kMaxControlClients) {
        refusePeer(peer, sim_link::Refusal::busy,
                   std::to_string(kMaxControlClients) + " control clients are connected; close one and try again",
                   "refused a control client on " + placeOf(pool) + ": " + std::to_string(kMaxControlClients) +
                       " are connected");
        return;
    }
    peer.connection.queue(sim_link::welcomeLine());
    // Requests sent right behind the proof are its first lines, answered
    // with the control clients of this round.
    controlClients_.push_back(ControlClient{std::move(peer.connection), std::move(peer.input), false, std::nullopt});
    if (!controlClients_.back().connection.flush()) {
        controlClients_.back().connection.close();
    }
}

void SimServer::serveClient(Readiness ready) {
    if (toReceive(ready)) {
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
// taken in first, a connection still waiting on the Unix socket included.
// One waiting on the loopback port is not: its greeting needs answers from
// zynsim before the driver may send anything, and taking such connections
// in here would let a flood on the port hold every control request.
void SimServer::catchUpWithLink() {
    const auto waitingPeer = [this]() -> std::pair<GreetingPeer*, GreetingPool*> {
        for (GreetingPool* pool : {&unixPeers_, &loopbackPeers_}) {
            for (GreetingPeer& peer : pool->peers) {
                if (peer.connection.open() && readableNow(peer.connection.socket())) {
                    return {&peer, pool};
                }
            }
        }
        return {nullptr, nullptr};
    };
    const auto waitingOnUnixSocket = [this]() {
        return accepting() && moduleSocket_ && moduleSocket_->listening() && readableNow(moduleSocket_->socket());
    };
    for (int round = 0; round < kMaxCatchUpRounds; ++round) {
        const auto [greeting, pool] = waitingPeer();
        if (client_ && readableNow(client_->socket())) {
            serveClient(Readiness{true, false, false});
        } else if (greeting != nullptr) {
            serveGreetingPeer(*greeting, Readiness{true, false, false}, *pool);
            dropClosedGreetingPeers();
        } else if (waitingOnUnixSocket()) {
            int error = 0;
            OwnedSocket socket = moduleSocket_->accept(error);
            if (!acceptClient(std::move(socket), error, unixPeers_)) {
                return;
            }
        } else {
            return;
        }
    }
}

void SimServer::acceptControlClient() {
    int error = 0;
    OwnedSocket socket = controlSocket_->accept(error);
    if (!socket) {
        acceptFailed(error);
        return;
    }
    if (controlClients_.size() >= kMaxControlClients) {
        // Said once, as far as the socket takes it at once; then closed.
        StreamConnection refused(std::move(socket));
        refused.queue(kTooManyControlClients);
        static_cast<void>(refused.flush());
        return;
    }
    controlClients_.push_back(ControlClient{StreamConnection(std::move(socket)), {}, false, std::nullopt});
}

void SimServer::serveControlClient(ControlClient& client, Readiness ready) {
    StreamConnection& connection = client.connection;
    if (!client.closing && !client.streaming && toReceive(ready)) {
        client.closing = !connection.receiveInto(client.input);
    }
    if (!client.streaming && std::find(client.input.begin(), client.input.end(), '\n') != client.input.end()) {
        catchUpWithLink();
    }
    answerControlLines(client);
    if (!connection.open()) {
        return;
    }
    if (!client.streaming && client.input.size() > kMaxControlLine) {
        connection.queue(controlFailureLine("request line too long"));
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
            client.streaming = reply.requests;
        } else {
            connection.queue(reply.line);
        }
    }
}

}  // namespace zynsim
