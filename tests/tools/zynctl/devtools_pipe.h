// One headless Chromium for several pages: the browser is driven over the
// DevTools protocol on a pipe (--remote-debugging-pipe: it reads commands on
// its descriptor 3 and answers on 4, each message JSON ended by a NUL), so
// that a test loads page after page in one browser and takes the DOM the
// browser built of each.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "posix_io/unique_fd.h"

namespace zynctl_test {

class DevToolsPipe {
public:
    // Starts the browser: the program and its arguments (without the pipe
    // flag), with the environment given.
    DevToolsPipe(const std::vector<std::string>& browser, const std::vector<std::string>& environment);
    // Closes the browser and stops what is left of its process group.
    ~DevToolsPipe();
    DevToolsPipe(const DevToolsPipe&) = delete;
    DevToolsPipe& operator=(const DevToolsPipe&) = delete;

    bool started() const { return pid_ > 0; }

    // Loads the URL in the browser's one tab and gives the DOM once the page
    // has loaded; empty when the browser did not answer in time.
    std::string domOf(const std::string& url);

private:
    int send(const std::string& method, const nlohmann::json& params);
    // The next message that answers the command, or the event, or null.
    nlohmann::json answerTo(int id);
    nlohmann::json event(const std::string& method);
    nlohmann::json nextMessage();

    pid_t pid_ = -1;
    posix_io::UniqueFd commands_;
    posix_io::UniqueFd answers_;
    std::string received_;
    std::string session_;
    int lastId_ = 0;
    std::chrono::steady_clock::time_point deadline_;
};

}  // namespace zynctl_test
