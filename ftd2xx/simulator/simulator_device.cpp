#include "ftd2xx/simulator/simulator_device.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "ftd2xx/deadline.h"
#include "ftd2xx/simulator/simulator_socket.h"

namespace ftd2xx {
namespace {

constexpr std::size_t kPurgeChunk = 4096;

// Moves total bytes through the socket, one non-blocking step of moveSome
// (given the count moved so far) at a time, until all have moved or the
// deadline has passed: then the short count comes back with FT_OK, as on USB.
// Nothing moved because the simulator hung up, or a failed step, is
// FT_IO_ERROR; moved keeps what did move.
template <class MoveSome>
FT_STATUS moveWithin(const SimulatorSocket& socket, std::size_t total, Readiness readiness, const Deadline& deadline,
                     std::uint32_t& moved, MoveSome moveSome) {
    std::size_t done = 0;
    while (done < total) {
        const SocketStep step = moveSome(done);
        if (step.kind == SocketStep::Kind::moved) {
            done += step.count;
            moved = static_cast<std::uint32_t>(done);
            continue;
        }
        if (step.kind != SocketStep::Kind::wouldBlock) {
            return FT_IO_ERROR;
        }
        if (deadline.passed()) {
            break;
        }
        waitUntilReady(socket, readiness, deadline.remaining());
    }
    return FT_OK;
}

}  // namespace

SimulatorDevice::SimulatorDevice(SimulatorSocket socket) : socket_{std::move(socket)} {}

FT_STATUS SimulatorDevice::setTimeouts(Timeouts timeouts) {
    if (!socket_.valid()) {
        return FT_INVALID_HANDLE;
    }
    timeouts_ = timeouts;
    return FT_OK;
}

FT_STATUS SimulatorDevice::purgeReceive() {
    if (!socket_.valid()) {
        return FT_INVALID_HANDLE;
    }
    // Only what is waiting now is discarded, so a peer that keeps sending
    // cannot hold the purge.
    const std::optional<std::size_t> waiting = bytesWaiting(socket_);
    if (!waiting) {
        return FT_IO_ERROR;
    }
    std::size_t left = *waiting;
    std::array<std::uint8_t, kPurgeChunk> discarded{};
    for (;;) {
        // With nothing left to discard, peek once to notice a closed peer.
        const std::size_t want = std::clamp<std::size_t>(left, 1, discarded.size());
        const SocketStep step = receiveSome(socket_, std::span{discarded}.first(want), left == 0);
        switch (step.kind) {
            case SocketStep::Kind::moved:
                if (left == 0) {
                    return FT_OK;
                }
                left -= std::min(left, step.count);
                continue;
            case SocketStep::Kind::wouldBlock:
                return FT_OK;
            case SocketStep::Kind::peerClosed:
            case SocketStep::Kind::failed:
                return FT_IO_ERROR;
        }
    }
}

FT_STATUS SimulatorDevice::purgeTransmit() {
    // Every write has already been handed to the socket: nothing of ours
    // waits to be sent.
    return socket_.valid() ? FT_OK : FT_INVALID_HANDLE;
}

FT_STATUS SimulatorDevice::write(std::span<const std::uint8_t> bytes, std::uint32_t& written) {
    written = 0;
    if (!socket_.valid()) {
        return FT_INVALID_HANDLE;
    }
    return moveWithin(socket_, bytes.size(), Readiness::toSend, Deadline{timeouts_.write}, written,
                      [&](std::size_t done) { return sendSome(socket_, bytes.subspan(done)); });
}

FT_STATUS SimulatorDevice::read(std::span<std::uint8_t> buffer, std::uint32_t& received) {
    received = 0;
    if (!socket_.valid()) {
        return FT_INVALID_HANDLE;
    }
    return moveWithin(socket_, buffer.size(), Readiness::toReceive, Deadline{timeouts_.read}, received,
                      [&](std::size_t done) { return receiveSome(socket_, buffer.subspan(done)); });
}

FT_STATUS SimulatorDevice::close() {
    socket_.reset();
    return FT_OK;
}

}  // namespace ftd2xx
