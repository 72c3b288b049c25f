#include "test_socket_server.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "ftd2xx/deadline.h"

namespace ftd2xx_test {
namespace {

constexpr int listenBacklog = 4;

}  // namespace

TestSocketServer::TestSocketServer() {
    listener_ = ftd2xx::FileDescriptor{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socketPath();
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (::bind(listener_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener_.get(), listenBacklog) != 0) {
        ADD_FAILURE() << "cannot listen on " << path << ": " << std::strerror(errno);
    }
}

TestSocketServer::~TestSocketServer() {
    listener_.reset();  // before its folder goes
}

ftd2xx::FileDescriptor TestSocketServer::acceptClient() {
    pollfd entry{listener_.get(), POLLIN, 0};
    constexpr int acceptTimeoutMs = 5000;
    if (::poll(&entry, 1, acceptTimeoutMs) != 1) {
        ADD_FAILURE() << "no client connected";
        return ftd2xx::FileDescriptor{};
    }
    return ftd2xx::FileDescriptor{::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC)};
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
