#include "tests/support/files/temp_directory.h"

#include <stdlib.h>
#if defined(_WIN32)
#include <io.h>
#endif

#include <cerrno>
#include <system_error>

namespace test_support {

TempDirectory::TempDirectory(std::string_view prefix) : TempDirectory(prefix, std::filesystem::temp_directory_path()) {}

TempDirectory::TempDirectory(std::string_view prefix, const std::filesystem::path& base) {
    std::string pattern = (base / prefix).string() + ".XXXXXX";
#if defined(_WIN32)
    // The Windows C runtime has no mkdtemp: a unique name, then the
    // directory, which must not exist yet.
    if (::_mktemp_s(pattern.data(), pattern.size() + 1) != 0 || !std::filesystem::create_directory(pattern)) {
        throw std::filesystem::filesystem_error("cannot make a temporary directory", pattern,
                                                std::make_error_code(std::errc::file_exists));
    }
#else
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::filesystem::filesystem_error("cannot make a temporary directory", pattern,
                                                std::error_code(errno, std::generic_category()));
    }
#endif
    path_ = pattern;
}

TempDirectory::~TempDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace test_support
