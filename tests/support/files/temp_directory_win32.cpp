#include "tests/support/files/temp_directory.h"

#include <io.h>
#include <stdlib.h>

#include <system_error>

namespace test_support {

// The Windows C runtime has no mkdtemp: a unique name, then the directory,
// which must not exist yet.
TempDirectory::TempDirectory(std::string_view prefix, const std::filesystem::path& base) {
    std::string pattern = (base / prefix).string() + ".XXXXXX";
    if (::_mktemp_s(pattern.data(), pattern.size() + 1) != 0 || !std::filesystem::create_directory(pattern)) {
        throw std::filesystem::filesystem_error("cannot make a temporary directory", pattern,
                                                std::make_error_code(std::errc::file_exists));
    }
    path_ = pattern;
}

}  // namespace test_support
