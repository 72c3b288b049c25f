// Points the native library's log at a file of the test's own and reads it
// back. Several test processes run at once; each gets its own directory.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/files/temp_directory.h"
#include "vantrel/log/log_writer.h"

namespace native_test {

class LogCapture {
public:
    LogCapture() : previous_(vantrel::logFilePath()) { vantrel::setLogFilePath(directory_.file("Vantrel.log")); }
    ~LogCapture() { vantrel::setLogFilePath(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::string text() const {
        std::error_code missing;
        const auto size = std::filesystem::file_size(directory_.path() / "Vantrel.log", missing);
        if (missing) {
            return {};
        }
        std::string contents(static_cast<std::size_t>(size), '\0');
        std::ifstream file(directory_.path() / "Vantrel.log", std::ios::binary);
        file.read(contents.data(), static_cast<std::streamsize>(contents.size()));
        return contents;
    }

    // The lines without their CR LF.
    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        const std::string all = text();
        std::size_t start = 0;
        for (std::size_t end = all.find("\r\n"); end != std::string::npos;
             start = end + 2, end = all.find("\r\n", start)) {
            result.push_back(all.substr(start, end - start));
        }
        return result;
    }

    void clear() const {
        std::error_code ignored;
        std::filesystem::remove(directory_.path() / "Vantrel.log", ignored);
    }

private:
    test_support::TempDirectory directory_{"native-log"};
    std::string previous_;
};

}  // namespace native_test
