#include "ftd2xx/diagnostics.h"

#include <cstdlib>
#include <string>

#include "ftd2xx/standard_error.h"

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
    writeStandardError(line);
}

}  // namespace ftd2xx
