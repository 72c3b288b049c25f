// A tiny stand-in for the simulated module's socket: it listens on a Unix
// socket in a private temporary folder and lets a test play the module's side
// of one connection with plain blocking calls.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ftd2xx/simulator/unix_socket.h"
#include "tests/support/temp_directory.h"

namespace ftd2xx_test {

class TestSocketServer {
public:
    TestSocketServer();
    ~TestSocketServer();
    TestSocketServer(const TestSocketServer&) = delete;
    TestSocketServer& operator=(const TestSocketServer&) = delete;

    const std::filesystem::path& folder() const { return folder_.path(); }
    std::string socketPath() const { return folder_.file("module.sock"); }

    // Takes the next waiting connection; fails the test if none comes.
    ftd2xx::FileDescriptor acceptClient();
    // Closes the listener and leaves its socket file behind, as a simulator
    // that has stopped would.
    void stopListening() { listener_.reset(); }

private:
    test_support::TempDirectory folder_{"ftd2xx-test"};
    ftd2xx::FileDescriptor listener_;
};

void sendAll(int fd, const std::vector<std::uint8_t>& bytes);
// What arrives within the timeout, up to count bytes.
std::vector<std::uint8_t> receiveUpTo(int fd, std::size_t count,
                                      std::chrono::milliseconds timeout = std::chrono::seconds{5});

}  // namespace ftd2xx_test
