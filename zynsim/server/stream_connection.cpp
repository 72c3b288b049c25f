#include "zynsim/server/stream_connection.h"

#include <sys/socket.h>

#include <array>
#include <cerrno>

namespace zynsim {

namespace {

constexpr std::size_t kReceiveChunk = 4096;
// Room kept for answers once all is sent; a long answer's buffer beyond it
// goes back to the system.
constexpr std::size_t kKeptCapacity = 64 * 1024;

bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

}  // namespace

bool StreamConnection::receiveInto(std::vector<std::uint8_t>& in) {
    // One chunk a call, so that no client can hold the loop.
    std::array<std::uint8_t, kReceiveChunk> chunk{};
    const ssize_t got = ::recv(fd_.get(), chunk.data(), chunk.size(), 0);
    if (got > 0) {
        in.insert(in.end(), chunk.begin(), chunk.begin() + got);
        return true;
    }
    return got < 0 && wouldBlock(errno);  // else closed by the peer, or failed
}

void StreamConnection::queue(std::span<const std::uint8_t> bytes) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
}

void StreamConnection::queue(const std::string& text) { pending_.insert(pending_.end(), text.begin(), text.end()); }

bool StreamConnection::flush() {
    std::size_t sent = 0;
    while (sent < pending_.size()) {
        const ssize_t put = ::send(fd_.get(), pending_.data() + sent, pending_.size() - sent, MSG_NOSIGNAL);
        if (put < 0) {
            if (wouldBlock(errno)) {
                break;
            }
            return false;
        }
        sent += static_cast<std::size_t>(put);
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(sent));
    if (pending_.empty() && pending_.capacity() > kKeptCapacity) {
        std::vector<std::uint8_t>().swap(pending_);
    }
    return true;
}

}  // namespace zynsim
