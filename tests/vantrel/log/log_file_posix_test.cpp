// The file layer under the log: what sits at the log path, and what a file
// system that takes a line only in part, may do to the lines.
#include "vantrel/log/log_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "tests/support/files/file_contents.h"
#include "tests/support/files/temp_directory.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

using test_support::fileContents;

class LogFile : public testing::Test {
protected:
    test_support::TempDirectory scratch_{"log-file"};
    const fs::path& directory_ = scratch_.path();
    std::string path_ = scratch_.file("Vantrel.log");
    LogPlace place_{path_, {}};
};

TEST_F(LogFile, NewFileIsReadableByOthersButNotExecutable) {
    // The usual umask, so that the mode the file is created with shows.
    const mode_t savedMask = ::umask(022);
    const bool appended = appendToFile(place_, "x\r\n");
    ::umask(savedMask);
    ASSERT_TRUE(appended);
    const fs::perms perms = fs::status(path_).permissions();
    EXPECT_NE(perms & fs::perms::owner_write, fs::perms::none);
    EXPECT_NE(perms & fs::perms::owner_read, fs::perms::none);
    EXPECT_NE(perms & fs::perms::group_read, fs::perms::none);
    EXPECT_NE(perms & fs::perms::others_read, fs::perms::none);
    EXPECT_EQ(perms & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec), fs::perms::none);
}

// A symbolic link planted at the log path after the old log was deleted is
// not followed, whatever it points to: its target gains nothing.
TEST_F(LogFile, ASymbolicLinkAtThePathIsNotFollowed) {
    const fs::path target = directory_ / "someone-elses-file";
    std::ofstream(target) << "kept\n";
    fs::create_symlink(target, path_);
    EXPECT_FALSE(appendToFile(place_, "Entering \r\n"));
    EXPECT_EQ(fileContents(target.string()), "kept\n");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path_)));
}

// Without a look at the file type, what the path holds decides by itself: a
// directory fails the open, a FIFO with a reader takes the line.
TEST_F(LogFile, ADirectoryRefusesAndAFifoWithAReaderTakesTheLine) {
    fs::create_directory(path_);
    EXPECT_FALSE(appendToFile(place_, "Entering \r\n"));
    fs::remove(path_);

    ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    const int reader = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(appendToFile(place_, "Entering \r\n"));
    std::array<char, 16> received{};
    EXPECT_EQ(::read(reader, received.data(), received.size()), 11);
    EXPECT_EQ(std::string(received.data(), 11), "Entering \r\n");
    ::close(reader);
}

TEST_F(LogFile, FifoWithoutReaderDoesNotHoldTheCall) {
    ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    auto append = std::async(std::launch::async, [this] { return appendToFile(place_, "Entering \r\n"); });
    const bool returned = append.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!returned) {
        // Release the open that is waiting for a reader, so the test can end.
        const int reader = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
        append.wait();
        ::close(reader);
    }
    ASSERT_TRUE(returned) << "opening the FIFO waited for a reader";
    EXPECT_FALSE(append.get());
}

// A file size limit makes the system take a line in part, as a full file
// system does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(LogFile, ALineTakenInPartIsCutBackOff) {
    ASSERT_TRUE(appendToFile(place_, "Entering \r\n"));
    {
        const FileSizeLimit roomForFiveMore{11 + 5};
        EXPECT_FALSE(appendToFile(place_, "zynConnect(),RetVal = 0\r\n"));
        EXPECT_FALSE(appendToFile(place_, "zynDisconnect(),RetVal = 0\r\n"));
    }
    EXPECT_EQ(fileContents(path_), "Entering \r\n");
    ASSERT_TRUE(appendToFile(place_, "zynConnect(),RetVal = 0\r\n"));
    EXPECT_EQ(fileContents(path_), "Entering \r\nzynConnect(),RetVal = 0\r\n");
}

}  // namespace
}  // namespace vantrel
