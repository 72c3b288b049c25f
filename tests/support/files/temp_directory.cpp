#include "tests/support/files/temp_directory.h"

#include <system_error>

namespace test_support {

TempDirectory::TempDirectory(std::string_view prefix) : TempDirectory(prefix, std::filesystem::temp_directory_path()) {}

TempDirectory::~TempDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace test_support
