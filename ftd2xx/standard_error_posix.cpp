#include "ftd2xx/standard_error.h"

#include <unistd.h>

namespace ftd2xx {

void writeStandardError(std::string_view bytes) {
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, bytes.data(), bytes.size());
}

}  // namespace ftd2xx
