#include "ftd2xx/simulator/simulator_device.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <utility>

#include "ftd2xx/deadline.h"

namespace ftd2xx {
namespace {

constexpr int kSendFlags = MSG_NOSIGNAL | MSG_DONTWAIT;
constexpr std::size_t kPurgeChunk = 4096;

bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// Moves total bytes through the socket, one non-blocking call of moveSome
// (given the count moved so far) at a time, until all have moved or the
// deadline has passed: then the short count comes back with FT_OK, as on USB.
// Nothing moved because the simulator hung up, or a failed call, is
// FT_IO_ERROR; moved keeps what did move.
template <class MoveSome>
FT_STATUS moveWithin(int fd, std::size_t total, short readyEvent, const Deadline& deadline,
                     std::uint32_t& moved, MoveSome moveSome) {
    std::size_t done = 0;
    while (done < total) {
        const ssize_t result = moveSome(done);
        if (result > 0) {
            done += static_cast<std::size_t>(result);
            moved = static_cast<std::uint32_t>(done);
            continue;
        }
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result == 0 || !wouldBlock(errno)) {
            return FT_IO_ERROR;
        }
        if (deadline.passed()) {
            break;
        }
        waitFor(fd, readyEvent, deadline.remaining());
    }
    return FT_OK;
}

}  // namespace

SimulatorDevice::SimulatorDevice(FileDescriptor socket) : socket_{std::move(socket)} {}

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
    int waiting = 0;
    if (::ioctl(socket_.get(), FIONREAD, &waiting) != 0) {
        return FT_IO_ERROR;
    }
    std::size_t left = waiting > 0 ? static_cast<std::size_t>(waiting) : 0;
    std::array<std::uint8_t, kPurgeChunk> discarded{};
    for (;;) {
        // With nothing left to discard, peek once to notice a closed peer.
        const int flags = left == 0 ? MSG_DONTWAIT | MSG_PEEK : MSG_DONTWAIT;
        const std::size_t want = std::clamp<std::size_t>(left, 1, discarded.size());
        const ssize_t result = ::recv(socket_.get(), discarded.data(), want, flags);
        if (result > 0) {
            if (left == 0) {
                return FT_OK;
            }
            left -= std::min(left, static_cast<std::size_t>(result));
            continue;
        }
        if (result == 0) {
            return FT_IO_ERROR;
        }
        if (errno == EINTR) {
            continue;
        }
        return wouldBlock(errno) ? FT_OK : FT_IO_ERROR;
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
    return moveWithin(socket_.get(), bytes.size(), POLLOUT, Deadline{timeouts_.write}, written,
                      [&](std::size_t done) {
                          const auto rest = bytes.subspan(done);
                          return ::send(socket_.get(), rest.data(), rest.size(), kSendFlags);
                      });
}

FT_STATUS SimulatorDevice::read(std::span<std::uint8_t> buffer, std::uint32_t& received) {
    received = 0;
    if (!socket_.valid()) {
        return FT_INVALID_HANDLE;
    }
    return moveWithin(socket_.get(), buffer.size(), POLLIN, Deadline{timeouts_.read}, received,
                      [&](std::size_t done) {
                          const auto rest = buffer.subspan(done);
                          return ::recv(socket_.get(), rest.data(), rest.size(), MSG_DONTWAIT);
                      });
}

FT_STATUS SimulatorDevice::close() {
    socket_.reset();
    return FT_OK;
}

}  // namespace ftd2xx
