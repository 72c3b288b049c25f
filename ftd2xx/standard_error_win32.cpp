#include "ftd2xx/standard_error.h"

#include <io.h>
#include <stdio.h>

namespace ftd2xx {

void writeStandardError(std::string_view bytes) {
    [[maybe_unused]] const int written = ::_write(_fileno(stderr), bytes.data(), static_cast<unsigned>(bytes.size()));
}

}  // namespace ftd2xx
