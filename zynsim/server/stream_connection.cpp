#include "zynsim/server/stream_connection.h"

#include <array>

namespace zynsim {

namespace {

constexpr std::size_t kReceiveChunk = 4096;
// Room kept for answers once all is sent; a long answer's buffer beyond it
// goes back to the system.
constexpr std::size_t kKeptCapacity = std::size_t{64} * 1024;

}  // namespace

bool StreamConnection::receiveInto(std::vector<std::uint8_t>& in) {
    // One chunk a call, so that no client can hold the loop.
    std::array<std::uint8_t, kReceiveChunk> chunk{};
    const SocketStep step = receiveSome(socket_.get(), chunk);
    if (step.kind == SocketStep::Kind::moved) {
        in.insert(in.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(step.count));
        return true;
    }
    return step.kind == SocketStep::Kind::wouldBlock;  // else closed by the peer, or failed
}

void StreamConnection::queue(std::span<const std::uint8_t> bytes) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
}

void StreamConnection::queue(const std::string& text) {
    pending_.insert(pending_.end(), text.begin(), text.end());
}

bool StreamConnection::flush() {
    std::size_t sent = 0;
    while (sent < pending_.size()) {
        const SocketStep step = sendSome(socket_.get(), std::span{pending_}.subspan(sent));
        if (step.kind == SocketStep::Kind::wouldBlock) {
            break;
        }
        if (step.kind != SocketStep::Kind::moved) {
            return false;
        }
        sent += step.count;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(sent));
    if (pending_.empty() && pending_.capacity() > kKeptCapacity) {
        std::vector<std::uint8_t>().swap(pending_);
    }
    return true;
}

}  // namespace zynsim
