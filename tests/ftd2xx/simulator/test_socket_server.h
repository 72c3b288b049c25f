// A tiny stand-in for the simulated module's socket: it listens on a Unix
// socket in a private temporary folder, answers each connection's greeting
// on a thread of its own, and lets a test play the module's side of the
// greeted connection with plain blocking calls.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ftd2xx/simulator/stream_socket_posix.h"
#include "tests/support/files/temp_directory.h"

namespace ftd2xx_test {

class TestSocketServer {
public:
    // What the server answers to a hello.
    enum class Answer { welcome, busy, silence };

    explicit TestSocketServer(Answer answer = Answer::welcome);
    ~TestSocketServer();
    TestSocketServer(const TestSocketServer&) = delete;
    TestSocketServer& operator=(const TestSocketServer&) = delete;

    const std::filesystem::path& folder() const { return folder_.path(); }
    std::string socketPath() const { return folder_.file("module.sock"); }

    // Takes the next connection whose greeting was answered, in the order
    // they came; fails the test if none comes.
    ftd2xx::FileDescriptor acceptClient();
    // Closes the listener and leaves its socket file behind, as a simulator
    // that has stopped would.
    void stopListening();

private:
    void greetConnections();

    test_support::TempDirectory folder_{"ftd2xx-test"};
    Answer answer_;
    ftd2xx::FileDescriptor listener_;
    ftd2xx::FileDescriptor stopRead_;
    ftd2xx::FileDescriptor stopWrite_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<ftd2xx::FileDescriptor> greeted_;
    std::thread greeter_;
};

void sendAll(int fd, const std::vector<std::uint8_t>& bytes);
// What arrives within the timeout, up to count bytes.
std::vector<std::uint8_t> receiveUpTo(int fd, std::size_t count,
                                      std::chrono::milliseconds timeout = std::chrono::seconds{5});

}  // namespace ftd2xx_test
