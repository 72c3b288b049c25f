// The report page in a real browser: Debian's Chromium, headless, prints the
// DOM it built from the page and takes a screenshot. The DOM must show every
// call row and a picture per program; the screenshot must hold more than a
// blank page does. With ZYN_REPORT_SCREENSHOT naming a file, the screenshot
// is also kept there (the README's picture is made that way).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files/file_contents.h"
#include "tests/support/files/temp_directory.h"
#include "tests/tools/zynctl/devtools_pipe.h"
#include "tests/tools/zynctl/group_spawn.h"
#include "tests/tools/zynctl/text_count.h"

namespace {

using zynctl_test::count;

constexpr auto kBrowserTimeout = std::chrono::seconds(90);
constexpr int kWindowWidth = 1200;
constexpr int kWindowHeight = 1600;

// The text inside the element with that id, its tags taken out and the
// browser's escapes undone; empty when no element has the id.
std::string textOf(const std::string& dom, const std::string& id) {
    const std::size_t at = dom.find("id=\"" + id + "\"");
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t open = dom.rfind('<', at);
    const std::string tag = dom.substr(open + 1, dom.find_first_of(" >", open) - open - 1);
    const std::size_t start = dom.find('>', at) + 1;
    const std::size_t end = dom.find("</" + tag + ">", start);
    std::string text;
    bool inTag = false;
    for (std::size_t k = start; k < end && k < dom.size(); ++k) {
        if (dom[k] == '<' || dom[k] == '>') {
            inTag = dom[k] == '<';
        } else if (!inTag) {
            text += dom[k];
        }
    }
    for (const auto& [escaped, plain] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}}) {
        for (std::size_t k = text.find(escaped); k != std::string::npos; k = text.find(escaped, k + 1)) {
            text.replace(k, std::string_view(escaped).size(), plain);
        }
    }
    return text;
}

// The program's path on PATH, or empty.
std::string onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string directories = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= directories.size()) {
        const std::size_t end = std::min(directories.find(':', start), directories.size());
        const std::filesystem::path candidate = std::filesystem::path(directories.substr(start, end - start)) / program;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
        start = end + 1;
    }
    return {};
}

// Runs a program in the directory with the given environment, its output
// into outFile; its exit status, or -1 when it could not run or had to be
// stopped.
int run(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
        const std::string& directory, const std::string& outFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (outFile + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    // Its own process group, so that a browser that hangs goes with all its children.
    const pid_t pid = zynctl_test::spawnInOwnGroup(arguments, environment, actions);
    posix_spawn_file_actions_destroy(&actions);
    if (pid < 0) {
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + kBrowserTimeout;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // What the browser left running of its own group goes too.
    ::kill(-pid, SIGKILL);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct PngSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The size in a PNG's header chunk, or 0 x 0 when the file is no PNG.
PngSize pngSize(const std::string& png) {
    constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
    constexpr std::size_t kWidthAt = 16;
    if (png.size() < kWidthAt + 8 || png.compare(0, kSignature.size(), kSignature) != 0 ||
        png.compare(12, 4, "IHDR") != 0) {
        return {};
    }
    const auto big = [&png](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            value = (value << 8) | static_cast<unsigned char>(png[at + k]);
        }
        return value;
    };
    return {big(kWidthAt), big(kWidthAt + 4)};
}

class Browser : public testing::Test {
protected:
    void SetUp() override {
        chromium = onPath("chromium");
        if (chromium.empty()) {
            GTEST_SKIP() << "chromium is not installed (Debian package chromium): the page is not shown in a browser";
        }
        for (const char* dir : {"home", "config", "cache", "data", "runtime", "profile"}) {
            std::filesystem::create_directory(directory.path() / dir);
        }
        std::filesystem::permissions(directory.path() / "runtime", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
    }

    // The browser keeps everything it writes inside the test's directory.
    std::vector<std::string> environment() const {
        const char* path = std::getenv("PATH");
        return {"PATH=" + std::string(path != nullptr ? path : "/usr/bin:/bin"),
                "HOME=" + directory.file("home"),
                "XDG_CONFIG_HOME=" + directory.file("config"),
                "XDG_CACHE_HOME=" + directory.file("cache"),
                "XDG_DATA_HOME=" + directory.file("data"),
                "XDG_RUNTIME_DIR=" + directory.file("runtime"),
                "TMPDIR=" + socketDirectory.path().string()};
    }

    std::vector<std::string> browser() const {
        std::vector<std::string> arguments{chromium,
                                           "--headless",
                                           "--disable-gpu",
                                           "--disable-quic",
                                           "--no-first-run",
                                           "--disable-background-networking",
                                           "--disable-component-update",
                                           "--disable-sync",
                                           "--user-data-dir=" + directory.file("profile")};
        if (::geteuid() == 0) {
            arguments.emplace_back("--no-sandbox");  // Chromium's sandbox refuses to run as root
        }
        return arguments;
    }

    int browse(const std::vector<std::string>& more, const std::string& page, const std::string& outFile) const {
        std::vector<std::string> arguments = browser();
        arguments.insert(arguments.end(), more.begin(), more.end());
        arguments.push_back("file://" + page);
        return run(arguments, environment(), directory.path().string(), outFile);
    }

    std::string screenshot(const std::string& page, const std::string& name) const {
        const std::string png = directory.file(name);
        const int status = browse(
            {"--hide-scrollbars", "--window-size=" + std::to_string(kWindowWidth) + "," + std::to_string(kWindowHeight),
             "--screenshot=" + png},
            page, directory.file(name + ".out"));
        EXPECT_EQ(status, 0) << test_support::fileContents(directory.file(name + ".out.err"));
        return test_support::fileContents(png);
    }

    std::string chromium;
    test_support::TempDirectory directory{"zynctl-browser"};
    // Chromium makes its singleton's Unix socket in TMPDIR, and a socket's
    // path holds at most 107 bytes: the test's own directory may lie too
    // deep for that, so its TMPDIR is a short one of its own, removed too.
    test_support::TempDirectory socketDirectory{"zyn-chromium", "/tmp"};
};

TEST_F(Browser, ShowsEveryCallAndAPicturePerProgram) {
    // Named as a customer's log is, so that the page (and the README's
    // picture of it) shows the name a support engineer sees.
    std::filesystem::copy_file(ZYNCTL_LOGS_DIR "/demo-Vantrel.log", directory.path() / "Vantrel.log");
    const std::string page = directory.file("report.html");
    const std::string made = directory.file("zynctl.out");
    ASSERT_EQ(run({ZYNCTL_PROGRAM, "report", "--log", "Vantrel.log", "-o", "report.html"}, environment(),
                  directory.path().string(), made),
              0)
        << test_support::fileContents(made + ".err");
    const std::string html = test_support::fileContents(page);
    const std::size_t calls = count(html, "<tr class=\"call");
    ASSERT_GT(calls, 0u);

    const std::string dom = directory.file("dom.html");
    ASSERT_EQ(browse({"--dump-dom"}, page, dom), 0) << test_support::fileContents(dom + ".err");
    const std::string shown = test_support::fileContents(dom);
    EXPECT_EQ(count(shown, "<tr class=\"call"), calls);
    EXPECT_EQ(count(shown, "<section class=\"program\""), 3u);
    EXPECT_EQ(count(shown, "<svg"), 3u);  // the browser took each picture as SVG

    const std::string picture = screenshot(page, "report.png");
    const std::string blankPage = directory.file("blank.html");
    std::ofstream(blankPage) << "<!DOCTYPE html><html><body></body></html>\n";
    const std::string blank = screenshot(blankPage, "blank.png");
    const PngSize size = pngSize(picture);
    EXPECT_EQ(size.width, static_cast<std::uint32_t>(kWindowWidth));
    EXPECT_EQ(size.height, static_cast<std::uint32_t>(kWindowHeight));
    // Text, table and pictures compress far worse than one colour.
    EXPECT_GT(picture.size(), 4 * blank.size()) << picture.size() << " bytes, blank page " << blank.size();

    if (const char* keep = std::getenv("ZYN_REPORT_SCREENSHOT"); keep != nullptr && *keep != '\0') {
        std::filesystem::copy_file(directory.file("report.png"), keep,
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

// The verdict at the top of the page, as the browser shows it, for three
// field logs: a failed program followed by nStartFSM, a session without a
// module, and a module another program took after the third call. One
// browser loads the three pages.
TEST_F(Browser, TheVerdictOfThreeFieldLogs) {
    struct Page {
        std::string log;
        std::size_t failedRows;
        std::vector<std::pair<std::string, std::string>> says;  // element id, words it holds
    };
    const std::vector<Page> pages{
        {"advanced-dropped-then-started",
         1,
         {{"verdict-counts", "3 calls: 1 failed (call 2)"},
          {"failed-calls",
           "Call 2 (line 2) nNormalTriggerCondition, nLogicalTriggerCondition or "
           "nAdvancedTriggerCondition: returned false: it stopped after the CAN bus setup"},
          {"end-state", "call 3 (nStartFSM or nStopFSM) started the machine after it, on whatever the module holds"}}},
        {"no-module",
         11,
         {{"verdict-counts", "11 calls: 11 failed (calls 1 to 11)"},
          {"verdict-link", "the link never opened in this session: every connect failed"},
          {"driver-statuses", "zynConnect returned 2 in calls 1 to 11: the driver could not open the link"},
          {"driver-statuses", "run the program again with ZYN_DEBUG=1"}}},
        {"taken-after-three",
         5,
         {{"verdict-counts", "8 calls: 5 failed (calls 4 to 8)"},
          {"verdict-link", "the link worked until call 3 and was lost from call 4: every connect after it failed"},
          {"driver-statuses", "No module is attached, or another program holds it"}}},
    };
    zynctl_test::DevToolsPipe browsing(browser(), environment());
    ASSERT_TRUE(browsing.started());
    for (const Page& page : pages) {
        std::filesystem::copy_file(std::string(ZYNCTL_LOGS_DIR) + "/" + page.log + ".log",
                                   directory.path() / (page.log + ".log"));
        const std::string made = directory.file(page.log + ".out");
        ASSERT_EQ(run({ZYNCTL_PROGRAM, "report", "--log", page.log + ".log", "-o", page.log + ".html"}, environment(),
                      directory.path().string(), made),
                  0)
            << test_support::fileContents(made + ".err");
        const std::string dom = browsing.domOf("file://" + directory.file(page.log + ".html"));
        ASSERT_FALSE(dom.empty()) << page.log;
        EXPECT_EQ(count(dom, "<tr class=\"call failed\""), page.failedRows) << page.log;
        for (const auto& [id, words] : page.says) {
            EXPECT_NE(textOf(dom, id).find(words), std::string::npos)
                << page.log << " #" << id << ": " << textOf(dom, id);
        }
    }
}

}  // namespace
