// A private temporary directory for one test: made below $TMPDIR (or /tmp)
// with a unique name, and removed with everything in it when the test is
// done, whether it passed, failed or threw.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

class TempDirectory {
public:
    // prefix names the directory for a reader of the temporary directory,
    // e.g. "register-access"; a unique suffix follows it. Throws
    // std::filesystem::filesystem_error when the directory cannot be made.
    explicit TempDirectory(std::string_view prefix);
    // The same below base instead of $TMPDIR.
    TempDirectory(std::string_view prefix, const std::filesystem::path& base);
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // A path inside the directory, as a string.
    std::string file(std::string_view name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace test_support
