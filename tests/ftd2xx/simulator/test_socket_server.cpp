#include "tests/ftd2xx/simulator/test_socket_server.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstring>

#include "ftd2xx/deadline.h"
#include "sim_link/link_greeting.h"

namespace ftd2xx_test {
namespace {

constexpr int listenBacklog = 4;
constexpr std::chrono::seconds kPatience{5};

// The hello line, read one byte at a time so that nothing after it is taken.
std::string helloOf(int fd) {
    std::string line;
    const ftd2xx::Deadline deadline{kPatience};
    while (line.size() < sim_link::kMaxGreetingLine && ftd2xx::waitFor(fd, POLLIN, deadline.remaining())) {
        char byte = 0;
        if (::recv(fd, &byte, 1, MSG_DONTWAIT) != 1 || byte == '\n') {
            break;
        }
        line.push_back(byte);
    }
    return line;
}

void sendText(int fd, const std::string& text) {
    static_cast<void>(::send(fd, text.data(), text.size(), MSG_NOSIGNAL));
}

}  // namespace

TestSocketServer::TestSocketServer(Answer answer) : answer_{answer} {
    listener_ = ftd2xx::FileDescriptor{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socketPath();
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (::bind(listener_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener_.get(), listenBacklog) != 0) {
        ADD_FAILURE() << "cannot listen on " << path << ": " << std::strerror(errno);
    }
    std::array<int, 2> stop{};
    if (::pipe2(stop.data(), O_CLOEXEC) != 0) {
        ADD_FAILURE() << "cannot make a pipe: " << std::strerror(errno);
        return;
    }
    stopRead_ = ftd2xx::FileDescriptor{stop[0]};
    stopWrite_ = ftd2xx::FileDescriptor{stop[1]};
    greeter_ = std::thread([this] { greetConnections(); });
}

TestSocketServer::~TestSocketServer() {
    stopListening();  // before its folder goes
}

void TestSocketServer::stopListening() {
    if (greeter_.joinable()) {
        const char stop = 's';
        static_cast<void>(::write(stopWrite_.get(), &stop, 1));
        greeter_.join();
    }
    listener_.reset();
}

void TestSocketServer::greetConnections() {
    for (;;) {
        std::array<pollfd, 2> watched{pollfd{listener_.get(), POLLIN, 0}, pollfd{stopRead_.get(), POLLIN, 0}};
        if (::poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR) {
            return;
        }
        if (watched[1].revents != 0) {
            return;
        }
        if (watched[0].revents == 0) {
            continue;
        }
        ftd2xx::FileDescriptor client{::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC)};
        if (!client.valid()) {
            continue;
        }
        if (answer_ != Answer::silence && !helloOf(client.get()).starts_with(sim_link::kHelloWord)) {
            ADD_FAILURE() << "the stand-in sent no hello";
        } else if (answer_ == Answer::welcome) {
            sendText(client.get(), sim_link::welcomeLine());
        } else if (answer_ == Answer::busy) {
            sendText(client.get(), sim_link::refusalLine(sim_link::Refusal::busy, "another client holds the link"));
        }
        const std::scoped_lock lock{mutex_};
        greeted_.push_back(std::move(client));
        arrived_.notify_all();
    }
}

ftd2xx::FileDescriptor TestSocketServer::acceptClient() {
    std::unique_lock lock{mutex_};
    if (!arrived_.wait_for(lock, kPatience, [this] { return !greeted_.empty(); })) {
        ADD_FAILURE() << "no client connected";
        return ftd2xx::FileDescriptor{};
    }
    ftd2xx::FileDescriptor next = std::move(greeted_.front());
    greeted_.pop_front();
    return next;
}

void sendAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t result = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        ASSERT_GT(result, 0) << std::strerror(errno);
        sent += static_cast<std::size_t>(result);
    }
}

std::vector<std::uint8_t> receiveUpTo(int fd, std::size_t count, std::chrono::milliseconds timeout) {
    std::vector<std::uint8_t> bytes(count);
    std::size_t arrived = 0;
    const ftd2xx::Deadline deadline{timeout};
    while (arrived < count && ftd2xx::waitFor(fd, POLLIN, deadline.remaining())) {
        const ssize_t result = ::recv(fd, bytes.data() + arrived, count - arrived, MSG_DONTWAIT);
        if (result <= 0) {
            break;
        }
        arrived += static_cast<std::size_t>(result);
    }
    bytes.resize(arrived);
    return bytes;
}

}  // namespace ftd2xx_test
