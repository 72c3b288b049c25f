#include "zynsim/server/loopback_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

namespace zynsim {
namespace {

// Room for many connections waiting to be accepted: any local user can open
// them, and while the queue is full the kernel drops a driver's connect,
// which it tries again only after a second.
constexpr int kBacklog = 128;
constexpr std::string_view kLoopbackHost = "127.0.0.1:";

std::uint16_t portOf(const std::string& address) {
    std::string why;
    const std::optional<std::uint16_t> port = loopbackPort(address, why);
    if (!port) {
        throw SocketError(why);
    }
    return *port;
}

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

std::optional<std::uint16_t> loopbackPort(const std::string& address, std::string& why) {
    const std::string_view text{address};
    if (!text.starts_with(kLoopbackHost)) {
        why = "only the loopback address is served: give 127.0.0.1:PORT, not '" + address + "'";
        return std::nullopt;
    }
    const std::string_view digits = text.substr(kLoopbackHost.size());
    std::uint16_t port = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) {
        why = "no port 0 to 65535 in '" + address + "'";
        return std::nullopt;
    }
    return port;
}

LoopbackListener::LoopbackListener(const std::string& address) : port_(portOf(address)) { bindAndListen(); }

std::string LoopbackListener::address() const { return std::string{kLoopbackHost} + std::to_string(port_); }

void LoopbackListener::resume() {
    if (!fd_) {
        bindAndListen();
    }
}

void LoopbackListener::bindAndListen() {
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd) {
        throw SocketError(systemError("cannot create a TCP socket"));
    }
    // The port may be taken again at once after a suspend or a restart.
    const int on = 1;
    ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address = loopback(port_);
    // The sockets API takes the generic address type.
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        throw SocketError(systemError("cannot bind 127.0.0.1:" + std::to_string(port_)));
    }
    if (::listen(fd.get(), kBacklog) != 0) {
        throw SocketError(systemError("cannot listen on 127.0.0.1:" + std::to_string(port_)));
    }
    socklen_t length = sizeof(address);
    if (::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw SocketError(systemError("cannot read the bound port"));
    }
    port_ = ntohs(address.sin_port);
    fd_ = std::move(fd);
}

UniqueFd LoopbackListener::accept() const {
    UniqueFd client(::accept4(fd_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (client) {
        // Each reply goes out as soon as it is queued, as over the Unix socket.
        const int on = 1;
        ::setsockopt(client.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    }
    return client;
}

}  // namespace zynsim
