// A TCP listening socket on the loopback interface, for D2XX stand-ins that
// cannot reach a Unix-domain socket (FTD2XX.dll under Wine or on Windows),
// and for control clients on any platform. Only 127.0.0.1 is taken: the
// module's link never leaves the machine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "zynsim/server/listener.h"

namespace zynsim {

// The port of "127.0.0.1:PORT", 0 to 65535; nullopt with the reason in why
// for any other address.
std::optional<std::uint16_t> loopbackPort(const std::string& address, std::string& why);

class LoopbackListener final : public Listener {
public:
    // address is "127.0.0.1:PORT"; port 0 takes a free one. Throws
    // SocketError for any other address or when the port cannot be bound.
    explicit LoopbackListener(const std::string& address);

    // "127.0.0.1:PORT" with the port actually bound.
    std::string place() const override;
    std::uint16_t port() const { return port_; }
    bool listening() const override { return socket_.valid(); }
    SocketId socket() const override { return socket_.get(); }

    void suspend() override { socket_.reset(); }
    void resume() override;

    OwnedSocket accept(int& error) const override { return acceptConnection(socket_.get(), error); }

private:
    std::uint16_t port_ = 0;
    OwnedSocket socket_;
};

}  // namespace zynsim
