#include "vantrel/log/log_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/files/file_contents.h"
#include "tests/support/full_match.h"
#include "tests/support/files/temp_directory.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

using test_support::fileContents;

// Each test writes into a fresh directory of its own and puts the library's
// own path back afterwards.
class LogWriter : public testing::Test {
protected:
    void SetUp() override {
        savedPath_ = logFilePath();
        file_ = directory_.path() / "Vantrel.log";
        setLogFilePath(file_.string());
    }
    void TearDown() override { setLogFilePath(savedPath_); }

    test_support::TempDirectory directory_{"log-writer"};
    fs::path file_;

private:
    std::string savedPath_;
};

TEST_F(LogWriter, AppendsOneLineForEveryCall) {
    logMessage("nNormalTriggerCondition", "Entering ", LogKind::plain);
    logMessage("zynWrite", "", LogKind::plain);
    logMessage("zynWrite", "zynConnect(),RetVal = 0", LogKind::plain);
    EXPECT_EQ(fileContents(file_), "Entering \r\n\r\nzynConnect(),RetVal = 0\r\n");
}

TEST_F(LogWriter, ErrorLineCarriesTheLocalTimeStamp) {
    logMessage("nGetNumberOfQuanta", "UnknownError", LogKind::error);
    EXPECT_THAT(fileContents(file_),
                test_support::FullyMatches("[0-9]{2}-[0-9]{2}-[0-9]{4}, [0-9]{2}:[0-9]{2}:[0-9]{2} "
                                           ":: ERROR  >>nGetNumberOfQuanta::UnknownError\r\n"));
}

TEST_F(LogWriter, AppendsToWhatAnEarlierWriterLeft) {
    std::ofstream(file_, std::ios::binary) << "earlier\r\n";
    logMessage("zynWrite", "later", LogKind::plain);
    EXPECT_EQ(fileContents(file_), "earlier\r\nlater\r\n");
}

TEST_F(LogWriter, MissingDirectoryDropsEveryLineAndCreatesNothing) {
    const fs::path missing = directory_.path() / "OrvexApplications" / "DRAVIK" / "Temp";
    setLogFilePath((missing / "Vantrel.log").string());
    logMessage("zynWrite", "dropped", LogKind::plain);
    logMessage("startFSM", "UnknownError", LogKind::error);
    deleteLogFile();
    EXPECT_FALSE(fs::exists(directory_.path() / "OrvexApplications"));
}

TEST_F(LogWriter, DeleteRemovesTheFileAndIgnoresAMissingOne) {
    logMessage("zynWrite", "old run", LogKind::plain);
    ASSERT_TRUE(fs::exists(file_));
    deleteLogFile();
    EXPECT_FALSE(fs::exists(file_));
    deleteLogFile();
    EXPECT_FALSE(fs::exists(file_));
    logMessage("zynWrite", "new run", LogKind::plain);
    EXPECT_EQ(fileContents(file_), "new run\r\n");
}

}  // namespace
}  // namespace vantrel
