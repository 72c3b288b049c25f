// The socket calls of zynsim's loop and of its control client, the same on
// every platform: stream sockets that never block, the wait for several of
// them at once, and loopback TCP. socket_io_posix.cpp speaks POSIX sockets,
// socket_io_win32.cpp Winsock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

namespace zynsim {

// A socket that cannot be made, bound or reached, said with the system's
// reason.
class SocketError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A socket as the platform names it, a file descriptor or a Winsock SOCKET;
// either fits.
using SocketId = std::uintptr_t;
inline constexpr SocketId kNoSocket = ~SocketId{0};

// Closes a socket; defined by each platform.
void closeSocket(SocketId socket) noexcept;

// Owns one socket and closes it; move-only.
class OwnedSocket {
public:
    OwnedSocket() = default;
    explicit OwnedSocket(SocketId socket) noexcept : socket_(socket) {}
    OwnedSocket(OwnedSocket&& other) noexcept : socket_(std::exchange(other.socket_, kNoSocket)) {}
    OwnedSocket& operator=(OwnedSocket&& other) noexcept {
        if (this != &other) {
            reset(std::exchange(other.socket_, kNoSocket));
        }
        return *this;
    }
    OwnedSocket(const OwnedSocket&) = delete;
    OwnedSocket& operator=(const OwnedSocket&) = delete;
    ~OwnedSocket() { reset(); }

    [[nodiscard]] SocketId get() const noexcept { return socket_; }
    [[nodiscard]] bool valid() const noexcept { return socket_ != kNoSocket; }
    explicit operator bool() const noexcept { return valid(); }
    void reset(SocketId socket = kNoSocket) noexcept {
        if (socket_ != kNoSocket) {
            closeSocket(socket_);
        }
        socket_ = socket;
    }

private:
    SocketId socket_ = kNoSocket;
};

// Readies the platform's sockets once per process (Winsock); false with the
// reason in why when it cannot.
bool startSockets(std::string& why);

// The error of the last socket call of this thread, and its text.
int lastSocketError() noexcept;
std::string socketErrorText(int error);
// An error that says the system has no descriptor or buffer left for a new
// connection, which waiting may mend.
bool descriptorShortage(int error) noexcept;

// What one wait found for one socket.
struct Readiness {
    bool receive = false;  // bytes, a connection to accept, or the peer's end
    bool send = false;
    bool failed = false;  // an error or a hang-up
    [[nodiscard]] bool any() const { return receive || send || failed; }
};

struct Watch {
    SocketId socket = kNoSocket;
    bool toReceive = true;
    bool toSend = false;
    Readiness ready{};
};

// Waits until one of watches is ready or timeoutMs has passed (-1: no
// limit), and fills in what each found. False when a signal cut the wait
// short; throws std::runtime_error when the wait itself failed.
bool waitForSockets(std::span<Watch> watches, int timeoutMs);

// Whether the socket has something to receive (or has failed) right now.
bool readableNow(SocketId socket);

// What one send or receive did.
struct SocketStep {
    enum class Kind { moved, peerClosed, wouldBlock, failed };
    Kind kind = Kind::failed;
    std::size_t count = 0;  // bytes moved, for Kind::moved
    int error = 0;          // for Kind::failed
};

// Neither raises a signal; an interrupted call is tried again inside.
SocketStep receiveSome(SocketId socket, std::span<std::uint8_t> into);
SocketStep sendSome(SocketId socket, std::span<const std::uint8_t> bytes);

// The next connection waiting on a listening socket, non-blocking and, for
// TCP, sending each piece at once; invalid when none could be taken, with
// error saying why (0 when none was waiting).
OwnedSocket acceptConnection(SocketId listener, int& error);

// A non-blocking socket listening on 127.0.0.1:port (0: a free port, which
// port then holds); throws SocketError.
OwnedSocket listenOnLoopback(std::uint16_t& port, int backlog);

// A connection to 127.0.0.1:port, made within timeoutMs and left blocking;
// invalid with the reason in why when nothing accepted it.
OwnedSocket connectToLoopback(std::uint16_t port, int timeoutMs, std::string& why);

}  // namespace zynsim
