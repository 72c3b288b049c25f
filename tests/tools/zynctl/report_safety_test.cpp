// zynctl report against hostile files: a log swapped for a FIFO while the
// report starts, fields and lines of many megabytes, a log the user may not
// read, and output paths that name what is no regular file of the user's.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/support/files/file_contents.h"
#include "tests/support/files/temp_directory.h"
#include "tests/tools/zynctl/text_count.h"
#include "tools/zynctl/report_command.h"

namespace {

using zynctl_test::count;

constexpr uid_t kNobody = 65534;
constexpr auto kPatience = std::chrono::seconds(10);

struct ZynctlRun {
    bool ended = false;  // false: it had to be stopped
    int exitCode = -1;
    std::string err;
    long peakKilobytes = 0;
};

// Runs zynctl with the arguments, as user `as` when given, and stops it when
// it takes longer than the patience allows.
ZynctlRun runZynctl(const std::vector<std::string>& arguments, const std::string& errFile,
                    std::optional<uid_t> as = std::nullopt, std::chrono::milliseconds patience = kPatience) {
    std::vector<std::string> args{ZYNCTL_PROGRAM};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : args) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        const int none = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (err < 0 || none < 0 || ::dup2(none, STDIN_FILENO) < 0 || ::dup2(none, STDOUT_FILENO) < 0 ||
            ::dup2(err, STDERR_FILENO) < 0 ||
            (as && (::setgroups(0, nullptr) != 0 || ::setgid(*as) != 0 || ::setuid(*as) != 0))) {
            ::_exit(127);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ZynctlRun run;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, WNOHANG, &usage) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::wait4(pid, &status, 0, &usage);
            run.err = test_support::fileContents(errFile);
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    run.ended = true;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = test_support::fileContents(errFile);
    run.peakKilobytes = usage.ru_maxrss;
    return run;
}

const std::string kOneCall = "zynConnect(),RetVal = 0\r\n";

// zynctl's reader opens the log once, without blocking, and asks that very
// descriptor what it is: a path that turns from the log into a FIFO without
// a writer between a look and the open can no more hold the report.
TEST(ReportSafety, ALogSwappedForAFifoNeverHoldsTheReport) {
    const test_support::TempDirectory directory("zynctl-swap");
    const std::string log = directory.file("log.real");
    const std::string fifo = directory.file("fifo.real");
    const std::string named = directory.file("Vantrel.log");
    std::ofstream(log, std::ios::binary) << kOneCall;
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // There from the start: a first run that came before the swapper's first
    // rename would find nothing there.
    std::filesystem::create_symlink(log, named);
    std::atomic<bool> done{false};
    std::thread swapper([&] {
        const std::string fresh = directory.file("swap.tmp");
        for (bool toLog = true; !done; toLog = !toLog) {
            std::filesystem::remove(fresh);
            std::filesystem::create_symlink(toLog ? log : fifo, fresh);
            std::filesystem::rename(fresh, named);
        }
    });
    // Stopped on every way out of the test, a failed assertion included.
    struct Stop {
        std::atomic<bool>& done;
        std::thread& swapper;
        ~Stop() {
            done = true;
            swapper.join();
        }
    } stop{done, swapper};
    constexpr int kRuns = 40;
    constexpr auto kShortPatience = std::chrono::milliseconds(3000);
    int pages = 0;
    int refused = 0;
    for (int k = 0; k < kRuns; ++k) {
        const ZynctlRun run = runZynctl({"report", "--log", named, "-o", directory.file("page.html")},
                                        directory.file("err"), std::nullopt, kShortPatience);
        ASSERT_TRUE(run.ended) << "run " << k << " hung on the FIFO";
        if (run.exitCode == 0) {
            ++pages;
        } else {
            ++refused;
            EXPECT_EQ(run.err, "zynctl: " + named + " is a FIFO, not a log file\n");
        }
    }
    EXPECT_EQ(pages + refused, kRuns);
}

// Each field of many kilobytes is cut to its first 4096 bytes, says how
// many more it had, and appears once on the page.
TEST(ReportSafety, LongFieldsAreCutAndShownOnce) {
    const test_support::TempDirectory directory("zynctl-long");
    const std::string log = directory.file("Vantrel.log");
    constexpr std::size_t kTextBytes = 3'000'000;
    constexpr std::size_t kOriginBytes = 20'000;
    constexpr std::size_t kStampBytes = 9'000;
    std::ofstream(log, std::ios::binary) << "Entering \r\nzynConnect(),RetVal = 2\r\n"
                                         << "18-12-2026, 14:07:09 :: ERROR  >>nNormalTriggerCondition::TEXTSTART"
                                         << std::string(kTextBytes - 9, 't') << "\r\n"
                                         << "STAMPSTART" << std::string(kStampBytes - 10, 's') << " :: ERROR  >>ORIGIN"
                                         << std::string(kOriginBytes - 6, 'o') << "::UnknownError\r\n";
    const std::string page = directory.file("page.html");
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(zynctl::writeReport({log, page}, out, err), 0) << err.str();
    const std::string html = test_support::fileContents(page);
    EXPECT_LT(html.size(), 100'000u);
    EXPECT_EQ(count(html, "TEXTSTART"), 1u);
    EXPECT_EQ(count(html, "STAMPSTART"), 1u);
    EXPECT_EQ(count(html, "ORIGINooo"), 1u);
    EXPECT_EQ(count(html, "\u2026 " + std::to_string(kTextBytes - 4096) + " more bytes"), 1u);
    EXPECT_EQ(count(html, "\u2026 " + std::to_string(kOriginBytes - 4096) + " more bytes"), 1u);
    EXPECT_EQ(count(html, "\u2026 " + std::to_string(kStampBytes - 4096) + " more bytes"), 1u);
}

// A line of 48 MB costs little more memory than the page without it: the
// reader keeps the first bytes of a line only.
TEST(ReportSafety, AHugeLineTakesNoMoreMemoryThanThePage) {
    const test_support::TempDirectory directory("zynctl-huge");
    const std::string demo = test_support::fileContents(ZYNCTL_LOGS_DIR "/demo-Vantrel.log");
    const std::string plain = directory.file("plain.log");
    const std::string huge = directory.file("huge.log");
    std::ofstream(plain, std::ios::binary) << demo;
    constexpr std::size_t kHugeLine = 48u << 20;
    {
        std::ofstream file(huge, std::ios::binary);
        file << demo << "18-12-2026, 14:07:09 :: ERROR  >>nNormalTriggerCondition::";
        const std::string block(1u << 20, 'x');
        for (std::size_t written = 0; written < kHugeLine; written += block.size()) {
            file << block;
        }
        file << "\r\n";
    }
    const ZynctlRun small =
        runZynctl({"report", "--log", plain, "-o", directory.file("plain.html")}, directory.file("e1"));
    const ZynctlRun large =
        runZynctl({"report", "--log", huge, "-o", directory.file("huge.html")}, directory.file("e2"));
    ASSERT_EQ(small.exitCode, 0) << small.err;
    ASSERT_EQ(large.exitCode, 0) << large.err;
    constexpr long kAllowedGrowthKilobytes = 16L * 1024;
    EXPECT_LT(large.peakKilobytes - small.peakKilobytes, kAllowedGrowthKilobytes)
        << small.peakKilobytes << " kB without the line, " << large.peakKilobytes << " kB with it";
    EXPECT_LT(std::filesystem::file_size(directory.file("huge.html")),
              std::filesystem::file_size(directory.file("plain.html")) + 20'000);
}

// A log the user may not open is refused with the system's own reason.
TEST(ReportSafety, AnUnreadableLogGivesTheSystemsReason) {
    const test_support::TempDirectory directory("zynctl-unreadable", "/tmp");
    std::filesystem::permissions(directory.path(), std::filesystem::perms::owner_all |
                                                       std::filesystem::perms::group_exec |
                                                       std::filesystem::perms::others_exec);
    const std::string log = directory.file("Vantrel.log");
    std::ofstream(log, std::ios::binary) << kOneCall;
    std::filesystem::permissions(log, std::filesystem::perms::none);
    // Root reads any file: the user who may not is another.
    const std::optional<uid_t> as = ::geteuid() == 0 ? std::optional<uid_t>(kNobody) : std::nullopt;
    const ZynctlRun run =
        runZynctl({"report", "--log", log, "-o", directory.file("page.html")}, directory.file("err"), as);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "zynctl: cannot open the log " + log + ": " + std::strerror(EACCES) + "\n");
}

// The page goes to a new file or replaces a regular file of the user's,
// nothing else: what is there stays as it was, and zynctl says why.
TEST(ReportSafety, TheOutputNeverReplacesWhatIsNoRegularFileOfTheUsers) {
    const test_support::TempDirectory directory("zynctl-output", "/tmp");
    const std::string log = directory.file("Vantrel.log");
    std::ofstream(log, std::ios::binary) << kOneCall;
    struct Case {
        std::string path;
        std::string said;
    };
    std::vector<Case> cases;
    const std::string fifo = directory.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    cases.push_back({fifo, "is a FIFO: the page goes only to a new file or to a regular file of yours"});
    const std::string socketPath = directory.file("socket");
    const int bound = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(bound, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(bound);
    cases.push_back({socketPath, "is a socket"});
    const std::string folder = directory.file("folder");
    std::filesystem::create_directory(folder);
    cases.push_back({folder, "is a directory"});
    const std::string linked = directory.file("linked.html");
    std::ofstream(directory.file("target.html")) << "kept";
    std::filesystem::create_symlink(directory.file("target.html"), linked);
    cases.push_back({linked, "is a symbolic link, which the page would replace; name the file itself"});
    if (::geteuid() == 0) {
        // The same device as /dev/null, made here so that nothing of the system is at stake.
        const std::string device = directory.file("null");
        ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0600, ::makedev(1, 3)), 0);
        cases.push_back({device, "is a device"});
        const std::string others = directory.file("others.html");
        std::ofstream(others) << "another user's page";
        ASSERT_EQ(::chown(others.c_str(), kNobody, kNobody), 0);
        cases.push_back({others, "belongs to another user (uid 65534): it is not replaced"});
    }
    for (const Case& c : cases) {
        struct stat before {};
        ASSERT_EQ(::lstat(c.path.c_str(), &before), 0) << c.path;
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(zynctl::writeReport({log, c.path}, out, err), 1) << c.path;
        EXPECT_TRUE(err.str().starts_with("zynctl: the page " + c.path + " " + c.said)) << err.str();
        struct stat after {};
        ASSERT_EQ(::lstat(c.path.c_str(), &after), 0) << c.path;
        EXPECT_EQ(after.st_ino, before.st_ino) << c.path;
        EXPECT_EQ(after.st_mode, before.st_mode) << c.path;
    }
    EXPECT_EQ(test_support::fileContents(directory.file("target.html")), "kept");
    // Nothing but what the test made: no temporary page is left.
    for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
    }
    // A regular file of the user's is replaced, and a new one made.
    const std::string mine = directory.file("mine.html");
    std::ofstream(mine) << "the earlier page";
    for (const std::string& page : {mine, directory.file("new.html")}) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(zynctl::writeReport({log, page}, out, err), 0) << err.str();
        EXPECT_TRUE(test_support::fileContents(page).starts_with("<!DOCTYPE html>")) << page;
    }
}

}  // namespace
