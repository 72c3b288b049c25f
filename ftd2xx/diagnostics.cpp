#include "ftd2xx/diagnostics.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace ftd2xx {

bool diagnosticsEnabled() {
    static const bool enabled = [] {
        const char* value = std::getenv(debugVariable);
        return value != nullptr && std::string_view{value} == "1";
    }();
    return enabled;
}

void diagnostic(std::string_view text) {
    if (!diagnosticsEnabled()) {
        return;
    }
    std::string line{"libftd2xx: "};
    line.append(text);
    line.push_back('\n');
    // One write, so that lines of several threads or processes never mix.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace ftd2xx
