#include "tests/tools/zynctl/devtools_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>
#include <utility>

#include "tests/tools/zynctl/group_spawn.h"

namespace zynctl_test {
namespace {

using Json = nlohmann::json;

constexpr int kBrowserReads = 3;
constexpr int kBrowserWrites = 4;
// How long one page may take to load and be read: only a bound against a
// browser that hangs, never a measurement.
constexpr auto kPatience = std::chrono::seconds(60);
constexpr std::size_t kChunk = 65536;

}  // namespace

DevToolsPipe::DevToolsPipe(const std::vector<std::string>& browser, const std::vector<std::string>& environment) {
    int toBrowser[2];
    int fromBrowser[2];
    if (::pipe2(toBrowser, O_CLOEXEC) != 0 || ::pipe2(fromBrowser, O_CLOEXEC) != 0) {
        return;
    }
    commands_.reset(toBrowser[1]);
    answers_.reset(fromBrowser[0]);
    const posix_io::UniqueFd browserReads(toBrowser[0]);
    const posix_io::UniqueFd browserWrites(fromBrowser[1]);

    std::vector<std::string> args = browser;
    args.emplace_back("--remote-debugging-pipe");
    args.emplace_back("about:blank");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, browserReads.get(), kBrowserReads);
    posix_spawn_file_actions_adddup2(&actions, browserWrites.get(), kBrowserWrites);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_ = spawnInOwnGroup(std::move(args), environment, actions);
    posix_spawn_file_actions_destroy(&actions);
}

DevToolsPipe::~DevToolsPipe() {
    if (pid_ <= 0) {
        return;
    }
    deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    try {
        send("Browser.close", Json::object());
    } catch (const std::exception&) {
        // A browser that cannot be asked to close is ended below.
    }
    commands_.reset();
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, &status, WNOHANG);
}

std::string DevToolsPipe::domOf(const std::string& url) {
    deadline_ = std::chrono::steady_clock::now() + kPatience;
    if (session_.empty()) {
        const Json target = answerTo(send("Target.createTarget", {{"url", "about:blank"}}));
        if (target.is_null()) {
            return {};
        }
        const Json attached =
            answerTo(send("Target.attachToTarget", {{"targetId", target["result"]["targetId"]}, {"flatten", true}}));
        if (attached.is_null()) {
            return {};
        }
        session_ = attached["result"]["sessionId"];
        if (answerTo(send("Page.enable", Json::object())).is_null()) {
            return {};
        }
    }
    if (answerTo(send("Page.navigate", {{"url", url}})).is_null() || event("Page.loadEventFired").is_null()) {
        return {};
    }
    const Json dom = answerTo(
        send("Runtime.evaluate", {{"expression", "document.documentElement.outerHTML"}, {"returnByValue", true}}));
    return dom.is_null() ? std::string() : dom["result"]["result"].value("value", std::string());
}

int DevToolsPipe::send(const std::string& method, const Json& params) {
    Json command{{"id", ++lastId_}, {"method", method}, {"params", params}};
    if (!session_.empty() && !method.starts_with("Target.") && !method.starts_with("Browser.")) {
        command["sessionId"] = session_;
    }
    const std::string text = command.dump() + '\0';
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(commands_.get(), text.data() + written, text.size() - written);
        if (n <= 0) {
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    return lastId_;
}

Json DevToolsPipe::answerTo(int id) {
    for (Json message = nextMessage(); !message.is_null(); message = nextMessage()) {
        if (message.value("id", 0) == id) {
            return message.contains("error") ? Json() : message;
        }
    }
    return {};
}

Json DevToolsPipe::event(const std::string& method) {
    for (Json message = nextMessage(); !message.is_null(); message = nextMessage()) {
        if (message.value("method", std::string()) == method) {
            return message;
        }
    }
    return {};
}

Json DevToolsPipe::nextMessage() {
    for (;;) {
        const std::size_t end = received_.find('\0');
        if (end != std::string::npos) {
            Json message = Json::parse(received_.substr(0, end), nullptr, false);
            received_.erase(0, end + 1);
            if (!message.is_discarded()) {
                return message;
            }
            continue;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return {};
        }
        pollfd ready{answers_.get(), POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            return {};
        }
        char chunk[kChunk];
        const ssize_t got = ::read(answers_.get(), chunk, sizeof chunk);
        if (got <= 0) {
            return {};
        }
        received_.append(chunk, static_cast<std::size_t>(got));
    }
}

}  // namespace zynctl_test
