// One accepted, non-blocking stream connection with a buffer of bytes still
// to be sent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "posix_io/unique_fd.h"

namespace zynsim {

using posix_io::UniqueFd;

class StreamConnection {
public:
    explicit StreamConnection(UniqueFd fd) : fd_(std::move(fd)) {}

    int fd() const { return fd_.get(); }
    bool open() const { return fd_.valid(); }
    void close() {
        fd_.reset();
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
    UniqueFd fd_;
    std::vector<std::uint8_t> pending_;
};

}  // namespace zynsim
