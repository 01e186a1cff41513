/*
 * Checks the start-up log's line format, its appending and its silence when no file can be
 * written. The log's path is a global, so the fixture points it into a temporary directory and
 * puts the old value back afterwards.
 */
#include "core/startup_log.h"

#include "unit/core/test_files.h"

#include <gtest/gtest.h>
#include <regex>

namespace {

class StartupLogTest : public ::testing::Test {
  protected:
    TempDirectory dir;
    std::string saved;
    void SetUp() override {
        saved = startupLogPath;
        startupLogPath = dir / "Quorvex-Startup.log";
    }
    void TearDown() override { startupLogPath = saved; }
};

const std::regex stamp("\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d ");

TEST_F(StartupLogTest, LinesCarryDateTimeAndEndInCrLf) {
    appendStartupLog("first");
    appendStartupLog("");
    appendStartupLog("split\nhere");
    const std::string bytes = readTestFile(startupLogPath);
    // regex_match must cover all the bytes, so extra output fails too. An empty message still
    // makes a stamped line, and the LF inside a message stays a bare LF.
    const std::regex whole("(\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d )first\r\n"
                           "\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d \r\n"
                           "\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d split\nhere\r\n");
    EXPECT_TRUE(std::regex_match(bytes, whole)) << bytes;
    std::smatch first;
    ASSERT_TRUE(std::regex_search(bytes, first, stamp));
    // Month first, then day: the month field never exceeds 12.
    EXPECT_LE(std::stoi(bytes.substr(0, 2)), 12);
    EXPECT_GE(std::stoi(bytes.substr(0, 2)), 1);
}

TEST_F(StartupLogTest, AppendsToAnExistingLogWithoutTruncating) {
    writeTestFile(startupLogPath, "earlier run\r\n");
    appendStartupLog("next");
    const std::string bytes = readTestFile(startupLogPath);
    // rfind from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(bytes.rfind("earlier run\r\n", 0), 0u);
    EXPECT_EQ(bytes.substr(bytes.size() - 6), "next\r\n");
}

TEST_F(StartupLogTest, WritesNothingWithoutAPathOrAWritableFile) {
    startupLogPath.clear();
    appendStartupLog("lost");
    startupLogPath = dir / "missing-folder/log.txt";
    appendStartupLog("lost");
    EXPECT_FALSE(std::filesystem::exists(dir / "missing-folder"));
}

} // namespace
