// The log is written only where nobody else can change what lands in it:
// its folder and the folders above it up to the home directory must be the
// user's own and not writable by all, and the file must be the user's. This
// is decided once for a place, at the first line that finds its folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/support/files/file_contents.h"
#include "tests/support/files/temp_directory.h"
#include "vantrel/log/log_file.h"
#include "vantrel/log/log_writer.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

using test_support::fileContents;

constexpr uid_t kAnotherUser = 65534;  // nobody
const std::string kForged = "01-01-2027, 00:00:00 :: ERROR  >>nConnectToHW::UnknownError\r\n";

// home/OrvexApplications/DRAVIK/Temp/Vantrel.log inside a scratch folder,
// every folder rwxr-xr-x.
class LogTree {
public:
    LogTree() {
        fs::create_directories(temp);
        for (const fs::path& folder : {scratch.path(), home, home / "OrvexApplications", dravik, temp}) {
            fs::permissions(folder, fs::perms(0755));
        }
    }
    LogPlace place() const { return LogPlace{log.string(), home.string()}; }

    test_support::TempDirectory scratch{"log-place"};
    fs::path home = scratch.path() / "home";
    fs::path dravik = home / "OrvexApplications" / "DRAVIK";
    fs::path temp = dravik / "Temp";
    fs::path log = temp / "Vantrel.log";
};

// Gives a file or folder to another user; false when this process may not
// (only root may), and the case is then left out.
bool giveAway(const fs::path& path) {
    return ::chown(path.c_str(), kAnotherUser, static_cast<gid_t>(-1)) == 0;
}

void plantForgedLog(const fs::path& log) {
    std::ofstream(log, std::ios::binary) << kForged;
    fs::permissions(log, fs::perms(0666));
}

TEST(LogPlace, IsWrittenOnlyWhereNobodyElseCanChangeIt) {
    struct Case {
        const char* what;
        std::function<bool(LogTree&)> make;  // false: cannot be made here
        bool written;
    };
    const auto mode = [](fs::path LogTree::*folder, unsigned bits) {
        return [folder, bits](LogTree& tree) {
            fs::permissions(tree.*folder, fs::perms(bits));
            return true;
        };
    };
    const Case cases[] = {
        {"every folder the user's own", [](LogTree&) { return true; }, true},
        {"the log's folder writable by its group", mode(&LogTree::temp, 0775), true},
        {"the log's folder writable by all", mode(&LogTree::temp, 0777), false},
        {"the log's folder writable by all, sticky", mode(&LogTree::temp, 01777), false},
        {"a folder above it writable by all", mode(&LogTree::dravik, 0777), false},
        {"the home writable by all", mode(&LogTree::home, 0777), false},
        {"a folder above the home writable by all",
         [](LogTree& tree) {
             fs::permissions(tree.scratch.path(), fs::perms(0777));
             return true;
         },
         true},
        {"the log's folder of another user", [](LogTree& tree) { return giveAway(tree.temp); }, false},
        {"the home of another user", [](LogTree& tree) { return giveAway(tree.home); }, false},
        {"the log of another user, with a forged line in it",
         [](LogTree& tree) {
             plantForgedLog(tree.log);
             return giveAway(tree.log);
         },
         false},
    };
    for (const Case& c : cases) {
        LogTree tree;
        if (!c.make(tree)) {
            std::cout << "left out, this user may not give files away: " << c.what << '\n';
            continue;
        }
        LogPlace place = tree.place();
        const bool before = fs::exists(tree.log);
        const std::string kept = before ? fileContents(tree.log.string()) : std::string{};
        EXPECT_EQ(appendToFile(place, "Entering \r\n"), c.written) << c.what;
        EXPECT_EQ(place.verdict, c.written ? PlaceVerdict::trusted : PlaceVerdict::refused) << c.what;
        if (c.written) {
            EXPECT_EQ(fileContents(tree.log.string()), "Entering \r\n") << c.what;
        } else {
            EXPECT_EQ(fs::exists(tree.log) ? fileContents(tree.log.string()) : std::string{}, kept) << c.what;
        }
        fs::permissions(tree.scratch.path(), fs::perms(0700));
    }
}

// Decided once, so no line after the first pays for a look: a place found
// the user's own stays written to, one found open to others stays refused,
// and a missing folder decides nothing.
TEST(LogPlace, IsDecidedOnceAtTheFirstLineThatFindsTheFolder) {
    LogTree open;
    fs::permissions(open.temp, fs::perms(0777));
    LogPlace refused = open.place();
    EXPECT_FALSE(appendToFile(refused, "first\r\n"));
    fs::permissions(open.temp, fs::perms(0755));
    EXPECT_FALSE(appendToFile(refused, "second\r\n"));
    EXPECT_EQ(fileContents(open.log.string()), "");

    LogTree later;
    fs::remove(later.temp);
    LogPlace place = later.place();
    EXPECT_FALSE(appendToFile(place, "no folder yet\r\n"));
    EXPECT_EQ(place.verdict, PlaceVerdict::undecided);
    fs::create_directory(later.temp);
    fs::permissions(later.temp, fs::perms(0755));
    EXPECT_TRUE(appendToFile(place, "first\r\n"));
    fs::permissions(later.temp, fs::perms(0777));
    EXPECT_TRUE(appendToFile(place, "second\r\n"));
    EXPECT_EQ(fileContents(later.log.string()), "first\r\nsecond\r\n");
}

// Another user's forged line first, and then this program's lines after it,
// in a file of hers: not with the log in a folder all may write.
TEST(LogPlace, TheWriterAddsNothingToALogPlantedInAFolderAllMayWrite) {
    // A copy: setting the path changes the string logFilePath refers to.
    const std::string saved = logFilePath();  // NOLINT(performance-unnecessary-copy-initialization)
    LogTree tree;
    fs::permissions(tree.temp, fs::perms(0777));
    plantForgedLog(tree.log);
    setLogFilePath(tree.log.string(), tree.home.string());
    logMessage("nNormalTriggerCondition", "Entering ", LogKind::plain);
    logMessage("zynWrite", "zynConnect(),RetVal = 0", LogKind::plain);
    EXPECT_EQ(fileContents(tree.log.string()), kForged);

    // A new place is looked at anew.
    LogTree own;
    setLogFilePath(own.log.string(), own.home.string());
    logMessage("nNormalTriggerCondition", "Entering ", LogKind::plain);
    EXPECT_EQ(fileContents(own.log.string()), "Entering \r\n");
    setLogFilePath(saved);
}

}  // namespace
}  // namespace vantrel
