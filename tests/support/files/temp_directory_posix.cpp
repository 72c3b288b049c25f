#include "tests/support/files/temp_directory.h"

#include <stdlib.h>

#include <cerrno>
#include <system_error>

namespace test_support {

TempDirectory::TempDirectory(std::string_view prefix, const std::filesystem::path& base) {
    std::string pattern = (base / prefix).string() + ".XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::filesystem::filesystem_error("cannot make a temporary directory", pattern,
                                                std::error_code(errno, std::generic_category()));
    }
    path_ = pattern;
}

}  // namespace test_support
