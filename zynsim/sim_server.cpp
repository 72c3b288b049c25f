#include "zynsim/sim_server.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>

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
    : model_(model), moduleSocket_(paths.module), commands_(model, *this) {
    if (paths.control) {
        if (*paths.control == paths.module) {
            throw SocketError("the control socket needs a path of its own");
        }
        controlSocket_ = std::make_unique<ListeningSocket>(*paths.control);
    }
    if (paths.loopback) {
        loopbackSocket_ = std::make_unique<LoopbackListener>(*paths.loopback);
    }
}

std::string SimServer::loopbackAddress() const { return loopbackSocket_ ? loopbackSocket_->address() : ""; }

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

void SimServer::run() {
    for (;;) {
        // The order of the watched descriptors: signals, then whichever of
        // the others are open, noted by index.
        std::vector<pollfd> fds{watch(signals_.fd(), false)};
        std::optional<std::size_t> listenAt, loopbackAt, clientAt, controlAt;
        if (client_) {
            clientAt = fds.size();
            fds.push_back(watch(client_->fd(), client_->hasPending()));
        }
        const bool acceptingNow = accepting();
        if (acceptingNow && moduleSocket_.listening()) {
            listenAt = fds.size();
            fds.push_back(watch(moduleSocket_.fd(), false));
        }
        if (acceptingNow && loopbackSocket_ && loopbackSocket_->listening()) {
            loopbackAt = fds.size();
            fds.push_back(watch(loopbackSocket_->fd(), false));
        }
        if (acceptingNow && controlSocket_) {
            controlAt = fds.size();
            fds.push_back(watch(controlSocket_->fd(), false));
        }
        const std::size_t firstControlClient = fds.size();
        for (const ControlClient& control : controlClients_) {
            fds.push_back(watch(control.connection.fd(), control.connection.hasPending()));
        }

        const int timeoutMs = acceptingNow ? kWaitForever : static_cast<int>(kAcceptPause.count());
        if (::poll(fds.data(), fds.size(), timeoutMs) < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::runtime_error(std::string("poll failed: ") + std::strerror(errno));
        }
        if (fds[0].revents != 0 && signals_.stopRequested()) {
            return;
        }
        if (clientAt && fds[*clientAt].revents != 0) {
            serveClient(fds[*clientAt].revents);
        }
        if (listenAt && fds[*listenAt].revents != 0) {
            acceptClient(moduleSocket_.accept());
        }
        if (loopbackAt && fds[*loopbackAt].revents != 0) {
            acceptClient(loopbackSocket_->accept());
        }
        std::size_t at = firstControlClient;
        for (ControlClient& control : controlClients_) {
            if (at < fds.size() && fds[at].revents != 0) {
                serveControlClient(control, fds[at].revents);
            }
            ++at;
        }
        controlClients_.remove_if([](const ControlClient& control) { return !control.connection.open(); });
        if (controlAt && fds[*controlAt].revents != 0) {
            acceptControlClient();
        }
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

bool SimServer::acceptClient(UniqueFd fd) {
    if (!fd) {
        acceptFailed(errno);
        return false;
    }
    // One client at a time, and the newest wins: the driver may open the
    // device again without closing it, and the earlier handle is then
    // lost to it. A request cut off with the previous link is gone too.
    model_.discardPartialRequest();
    client_.emplace(std::move(fd));
    return true;
}

void SimServer::serveClient(short events) {
    if ((events & POLLIN) != 0 || (events & kFailed) != 0) {
        std::vector<std::uint8_t> input;
        const bool alive = client_->receiveInto(input);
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
            return;
        }
    }
    if (!client_->flush()) {
        client_.reset();
    }
}

// The driver's writes get no answer, so a control request is often the first
// look at them: whatever the link delivered before the request arrived is
// taken in first, a connection still waiting to be accepted included.
void SimServer::catchUpWithLink() {
    for (int round = 0; round < kMaxCatchUpRounds; ++round) {
        if (client_ && readable(client_->fd())) {
            serveClient(POLLIN);
        } else if (accepting() && moduleSocket_.listening() && readable(moduleSocket_.fd()) &&
                   acceptClient(moduleSocket_.accept())) {
            continue;
        } else if (accepting() && loopbackSocket_ && loopbackSocket_->listening() &&
                   readable(loopbackSocket_->fd()) && acceptClient(loopbackSocket_->accept())) {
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
    controlClients_.push_back(ControlClient{StreamConnection(std::move(fd)), {}, false});
}

void SimServer::serveControlClient(ControlClient& client, short events) {
    StreamConnection& connection = client.connection;
    if (!client.closing && ((events & POLLIN) != 0 || (events & kFailed) != 0)) {
        client.closing = !connection.receiveInto(client.input);
        if (std::find(client.input.begin(), client.input.end(), '\n') != client.input.end()) {
            catchUpWithLink();
        }
        for (auto newline = std::find(client.input.begin(), client.input.end(), '\n');
             newline != client.input.end(); newline = std::find(client.input.begin(), client.input.end(), '\n')) {
            const std::string line(client.input.begin(), newline);
            client.input.erase(client.input.begin(), newline + 1);
            if (line.find_first_not_of(" \t\r") == std::string::npos) {
                continue;
            }
            if (pastOutputBound(connection, "control client")) {
                connection.close();
                return;
            }
            connection.queue(commands_.answer(line));
        }
        if (client.input.size() > kMaxControlLine) {
            connection.queue(nlohmann::json{{"ok", false}, {"error", "request line too long"}}.dump() + "\n");
            client.input.clear();
            client.closing = true;
        }
    }
    if (!connection.flush() || (client.closing && !connection.hasPending())) {
        connection.close();
    }
}

}  // namespace zynsim
