#include "ftd2xx/diagnostics.h"

#if defined(_WIN32)
#include <io.h>
#endif
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace ftd2xx {

bool diagnosticsEnabled() {
    static const bool enabled = [] {
        const char* value = std::getenv(kDebugVariable);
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
#if defined(_WIN32)
    [[maybe_unused]] const int written = ::_write(STDERR_FILENO, line.data(), static_cast<unsigned>(line.size()));
#else
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
#endif
}

}  // namespace ftd2xx
