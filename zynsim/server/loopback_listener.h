// A TCP listening socket on the loopback interface, for D2XX stand-ins that
// cannot reach a Unix-domain socket (FTD2XX.dll under Wine or on Windows).
// Only 127.0.0.1 is taken: the module's link never leaves the machine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "zynsim/server/unix_listening_socket.h"

namespace zynsim {

// The port of "127.0.0.1:PORT", 0 to 65535; nullopt with the reason in why
// for any other address.
std::optional<std::uint16_t> loopbackPort(const std::string& address, std::string& why);

class LoopbackListener {
public:
    // address is "127.0.0.1:PORT"; port 0 takes a free one. Throws
    // SocketError for any other address or when the port cannot be bound.
    explicit LoopbackListener(const std::string& address);
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // "127.0.0.1:PORT" with the port actually bound.
    std::string address() const;
    std::uint16_t port() const { return port_; }
    bool listening() const { return fd_.valid(); }
    int fd() const { return fd_.get(); }

    // Stops listening, so that connecting clients are refused; resume()
    // listens again on the same port.
    void suspend() { fd_.reset(); }
    void resume();  // throws SocketError

    // The next pending connection, non-blocking; invalid if none.
    UniqueFd accept() const;

private:
    void bindAndListen();

    std::uint16_t port_ = 0;
    UniqueFd fd_;
};

}  // namespace zynsim
