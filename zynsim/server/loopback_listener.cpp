#include "zynsim/server/loopback_listener.h"

#include <charconv>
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

LoopbackListener::LoopbackListener(const std::string& address) : port_(portOf(address)) {
    socket_ = listenOnLoopback(port_, kBacklog);
}

std::string LoopbackListener::place() const {
    return std::string{kLoopbackHost} + std::to_string(port_);
}

void LoopbackListener::resume() {
    if (!socket_) {
        socket_ = listenOnLoopback(port_, kBacklog);
    }
}

}  // namespace zynsim
