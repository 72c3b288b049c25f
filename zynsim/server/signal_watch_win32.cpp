#include "zynsim/server/signal_watch.h"

#include <winsock2.h>
#include <windows.h>

#include <array>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace zynsim {
namespace {

// The end the console handler and the standard input's reader write a byte
// to, one at a time; kNoSocket while no watch lives. A reader of standard
// input may outlive its watch, blocked in its read until the process ends.
struct Waker {
    std::mutex lock;
    SocketId sender = kNoSocket;

    void wake() {
        const std::lock_guard<std::mutex> held(lock);
        if (sender != kNoSocket) {
            const char byte = 1;
            static_cast<void>(::send(static_cast<SOCKET>(sender), &byte, 1, 0));
        }
    }
};

Waker& waker() {
    static Waker shared;
    return shared;
}

BOOL WINAPI onConsoleEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            waker().wake();
            return TRUE;
        default:
            return FALSE;
    }
}

// Reads standard input until it ends, then asks to stop.
void readInputUntilItEnds(HANDLE input) {
    std::array<char, 512> discarded{};
    DWORD got = 0;
    while (::ReadFile(input, discarded.data(), static_cast<DWORD>(discarded.size()), &got, nullptr) && got > 0) {
    }
    waker().wake();
}

// Two connected loopback sockets, as a socket pair: the one accepted is
// checked to be the one this process connected, not a stranger's that came
// in first.
void connectedPair(OwnedSocket& receiver, OwnedSocket& sender) {
    std::uint16_t port = 0;
    const OwnedSocket listener = listenOnLoopback(port, 1);
    std::string why;
    sender = connectToLoopback(port, 1000, why);
    if (!sender) {
        throw std::runtime_error("cannot make the socket that wakes the loop: " + why);
    }
    Watch waiting{listener.get(), true, false, {}};
    if (!waitForSockets(std::span{&waiting, 1}, 1000) || !waiting.ready.receive) {
        throw std::runtime_error("cannot make the socket that wakes the loop: the connect did not arrive");
    }
    int error = 0;
    receiver = acceptConnection(listener.get(), error);
    sockaddr_in ours{};
    sockaddr_in theirs{};
    int oursLength = sizeof(ours);
    int theirsLength = sizeof(theirs);
    if (!receiver ||
        ::getsockname(static_cast<SOCKET>(sender.get()), reinterpret_cast<sockaddr*>(&ours), &oursLength) != 0 ||
        ::getpeername(static_cast<SOCKET>(receiver.get()), reinterpret_cast<sockaddr*>(&theirs), &theirsLength) != 0 ||
        ours.sin_port != theirs.sin_port || ours.sin_addr.s_addr != theirs.sin_addr.s_addr) {
        throw std::runtime_error("cannot make the socket that wakes the loop: another connection came in");
    }
}

}  // namespace

struct SignalWatch::State {
    OwnedSocket receiver;
    OwnedSocket sender;
};

SignalWatch::SignalWatch(bool untilInputEnds) : state_(std::make_unique<State>()) {
    std::string why;
    if (!startSockets(why)) {
        throw std::runtime_error(why);
    }
    connectedPair(state_->receiver, state_->sender);
    if (!::SetConsoleCtrlHandler(onConsoleEvent, TRUE)) {
        throw std::runtime_error("cannot watch for Ctrl-C: error " + std::to_string(::GetLastError()));
    }
    {
        const std::lock_guard<std::mutex> held(waker().lock);
        waker().sender = state_->sender.get();
    }
    sockets_.push_back(state_->receiver.get());
    if (untilInputEnds) {
        const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
        if (input == nullptr || input == INVALID_HANDLE_VALUE) {
            waker().wake();  // no standard input: it has ended already
        } else {
            std::thread(readInputUntilItEnds, input).detach();
        }
    }
}

SignalWatch::~SignalWatch() {
    ::SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    const std::lock_guard<std::mutex> held(waker().lock);
    waker().sender = kNoSocket;
}

bool SignalWatch::stopRequested(SocketId ready) const {
    if (ready != state_->receiver.get()) {
        return false;
    }
    std::array<std::uint8_t, 64> requests{};
    return receiveSome(ready, requests).kind == SocketStep::Kind::moved;
}

}  // namespace zynsim
