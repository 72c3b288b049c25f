#include "tests/support/temp_directory.h"

#include <stdlib.h>

#include <cerrno>
#include <system_error>

namespace test_support {

TempDirectory::TempDirectory(std::string_view prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + ".XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::filesystem::filesystem_error("cannot make a temporary directory", pattern,
                                                std::error_code(errno, std::generic_category()));
    }
    path_ = pattern;
}

TempDirectory::~TempDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace test_support
