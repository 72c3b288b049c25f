#include "vantrel/log/log_path.h"
#include "vantrel/log/log_path_posix.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace vantrel {
namespace {

// Sets HOME for one test (or removes it) and restores it afterwards.
class HomeVariable {
public:
    explicit HomeVariable(const char* value) {
        if (const char* old = std::getenv("HOME")) {
            saved_ = old;
        }
        if (value == nullptr) {
            ::unsetenv("HOME");
        } else {
            ::setenv("HOME", value, 1);
        }
    }
    ~HomeVariable() {
        if (saved_) {
            ::setenv("HOME", saved_->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
    }
    HomeVariable(const HomeVariable&) = delete;
    HomeVariable& operator=(const HomeVariable&) = delete;

private:
    std::optional<std::string> saved_;
};

std::string passwordDatabaseHome() {
    const passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

TEST(LogPath, DriveOfTheFixedPathBecomesTheHomeDirectory) {
    EXPECT_EQ(mapLogFilePath("/home/ada"), "/home/ada/OrvexApplications/DRAVIK/Temp/Vantrel.log");
    EXPECT_EQ(mapLogFilePath("/home/ada/"), "/home/ada/OrvexApplications/DRAVIK/Temp/Vantrel.log");
    EXPECT_EQ(mapLogFilePath("/"), "/OrvexApplications/DRAVIK/Temp/Vantrel.log");
    EXPECT_EQ(mapLogFilePath(""), "");
}

TEST(LogPath, HomeVariableDecides) {
    const HomeVariable home("/srv/measure");
    EXPECT_EQ(defaultLogFilePath(), "/srv/measure/OrvexApplications/DRAVIK/Temp/Vantrel.log");
}

TEST(LogPath, EmptyOrUnsetHomeFallsBackToThePasswordDatabase) {
    const std::string expected = mapLogFilePath(passwordDatabaseHome());
    ASSERT_FALSE(expected.empty());
    {
        const HomeVariable home("");
        EXPECT_EQ(defaultLogFilePath(), expected);
    }
    {
        const HomeVariable home(nullptr);
        EXPECT_EQ(defaultLogFilePath(), expected);
    }
}

}  // namespace
}  // namespace vantrel
