// The stand-in talks only to a simulator run by its own user or by root.
// Listening as another user takes root, so the test runs only as root.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "d2xx/d2xx.h"
#include "ftd2xx/diagnostics.h"
#include "ftd2xx/transport_selection.h"
#include "tests/support/files/temp_directory.h"

namespace ftd2xx_test {
namespace {

constexpr uid_t kOtherUser = 65534;  // nobody

// A child process that listens at path as kOtherUser until the test ends.
class ForeignListener {
public:
    explicit ForeignListener(const std::string& path) {
        int ready[2];
        if (::pipe(ready) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            listenAs(path, ready[1]);
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        listening_ = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ~ForeignListener() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ForeignListener(const ForeignListener&) = delete;
    ForeignListener& operator=(const ForeignListener&) = delete;

    bool listening() const { return listening_; }

private:
    // Runs in the child: only calls that are safe after fork. The socket is
    // bound before the user changes, so that the test's private temporary
    // directory needs no opening up; the listener's user is the one that
    // calls listen().
    static void listenAs(const std::string& path, int ready) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
            ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0 || ::listen(fd, 4) != 0) {
            return;
        }
        const char byte = 1;
        if (::write(ready, &byte, 1) == 1) {
            ::pause();
        }
    }

    pid_t pid_ = -1;
    bool listening_ = false;
};

TEST(Ftd2xxPeerUser, ASimulatorOfAnotherUserIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "listening as another user needs root";
    }
    const test_support::TempDirectory directory{"zyn-peer"};
    const std::string path = directory.file("module.sock");
    ::setenv("ZYN_DEBUG", "1", 1);
    ::setenv(ftd2xx::kSimulatorVariable, path.c_str(), 1);
    {
        const ForeignListener listener(path);
        ASSERT_TRUE(listener.listening());

        testing::internal::CaptureStderr();
        std::uint32_t count = 99;
        EXPECT_EQ(FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
        EXPECT_EQ(count, 0u);
        FT_HANDLE handle = nullptr;
        EXPECT_EQ(FT_Open(0, &handle), FT_DEVICE_NOT_FOUND);
        const std::string said = testing::internal::GetCapturedStderr();
        // Read once per process: only a process that had not asked yet says it.
        if (ftd2xx::diagnosticsEnabled()) {
            EXPECT_NE(said.find("refusing the simulator at " + path + ": it runs as user 65534"), std::string::npos)
                << said;
        }
    }
    ::unsetenv(ftd2xx::kSimulatorVariable);
    ::unsetenv("ZYN_DEBUG");
}

}  // namespace
}  // namespace ftd2xx_test
