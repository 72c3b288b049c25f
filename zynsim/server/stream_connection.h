// One accepted, non-blocking stream connection with a buffer of bytes still
// to be sent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "zynsim/server/socket_io.h"

namespace zynsim {

class StreamConnection {
public:
    explicit StreamConnection(OwnedSocket socket) : socket_(std::move(socket)) {}

    SocketId socket() const { return socket_.get(); }
    bool open() const { return socket_.valid(); }
    void close() {
        socket_.reset();
        pending_.clear();
    }

    // Appends what has arrived (up to one chunk) to in; false once the peer
    // has closed or the connection failed.
    bool receiveInto(std::vector<std::uint8_t>& in);
    void queue(std::span<const std::uint8_t> bytes);
    void queue(const std::string& text);
    // Sends what the socket takes now; false when the connection failed.
    bool flush();
    bool hasPending() const { return !pending_.empty(); }
    std::size_t pendingBytes() const { return pending_.size(); }

private:
    OwnedSocket socket_;
    std::vector<std::uint8_t> pending_;
};

}  // namespace zynsim
