#include "platform/platform_services.h"

#include "unit/core/test_files.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

std::vector<std::string> namesOf(const std::vector<ListedFile>& files) {
    std::vector<std::string> names;
    for (const ListedFile& f : files)
        names.push_back(f.name);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PlatformServices, DirectoriesHaveNoTrailingSeparator) {
    const std::string exeDir = platformExecutableDirectory();
    ASSERT_FALSE(exeDir.empty());
    EXPECT_NE(exeDir.back(), '/');
    EXPECT_TRUE(std::filesystem::is_directory(exeDir));
    EXPECT_EQ(platformWorkingDirectory(), std::filesystem::current_path().string());
}

TEST(PlatformServices, SecondsCounterAdvancesAndLocalTimeIsPlausible) {
    const double before = platformSecondsCounter();
    platformSleepMilliseconds(2);
    EXPECT_GT(platformSecondsCounter(), before);
    const LocalDateTime now = platformLocalDateTime();
    EXPECT_GE(now.year, 2000);
    EXPECT_TRUE(now.month >= 1 && now.month <= 12);
    EXPECT_TRUE(now.day >= 1 && now.day <= 31);
    EXPECT_TRUE(now.hour >= 0 && now.hour <= 23);
}

TEST(PlatformServices, ListsByWildcardWithDirectoriesMarked) {
    TempDirectory dir;
    writeTestFile(dir / "a.json", "1");
    writeTestFile(dir / "B.JSON", "2");
    writeTestFile(dir / "a.json.bak1", "3");
    std::filesystem::create_directories(dir / "d.json");
    const auto files = platformListFiles(dir / "*.json");
    EXPECT_EQ(namesOf(files), (std::vector<std::string>{"B.JSON", "a.json", "d.json"}));
    for (const ListedFile& f : files)
        EXPECT_EQ(f.isDirectory, f.name == "d.json") << f.name;
    EXPECT_TRUE(platformListFiles(dir / "none/*.json").empty());
}

TEST(PlatformServices, RenameRefusesAnExistingDestinationAndReplaceDoesNot) {
    TempDirectory dir;
    writeTestFile(dir / "a", "new");
    writeTestFile(dir / "b", "old");
    EXPECT_FALSE(platformRenameFile(dir / "a", dir / "b"));
    EXPECT_EQ(readTestFile(dir / "b"), "old");
    EXPECT_TRUE(platformRenameFile(dir / "a", dir / "c"));
    EXPECT_FALSE(platformIsRegularFile(dir / "a"));
    EXPECT_TRUE(platformReplaceFile(dir / "c", dir / "b"));
    EXPECT_EQ(readTestFile(dir / "b"), "new");
    EXPECT_FALSE(platformIsRegularFile(dir / "c"));
    EXPECT_FALSE(platformReplaceFile(dir / "missing", dir / "b"));
}

TEST(PlatformServices, LinkOrCopyKeepsTheSourceAndRefusesAnExistingName) {
    TempDirectory dir;
    writeTestFile(dir / "save.json", "data");
    writeTestFile(dir / "taken", "keep");
    EXPECT_TRUE(platformLinkOrCopyFile(dir / "save.json", dir / "save.json.bak1"));
    EXPECT_EQ(readTestFile(dir / "save.json.bak1"), "data");
    EXPECT_EQ(readTestFile(dir / "save.json"), "data");
    EXPECT_FALSE(platformLinkOrCopyFile(dir / "save.json", dir / "taken"));
    EXPECT_EQ(readTestFile(dir / "taken"), "keep");
    EXPECT_FALSE(platformLinkOrCopyFile(dir / "missing", dir / "other"));
}

TEST(PlatformServices, FileBasicsAndDurableWrite) {
    TempDirectory dir;
    EXPECT_TRUE(platformMakeDirectory(dir / "save"));
    EXPECT_FALSE(platformMakeDirectory(dir / "save"));
    EXPECT_FALSE(platformIsRegularFile(dir / "save"));
    const std::string bytes("a\0b\r\n", 5);
    EXPECT_TRUE(platformWriteFileDurably(dir / "save/x", bytes));
    EXPECT_TRUE(platformWriteFileDurably(dir / "save/x", bytes)); // truncates
    EXPECT_EQ(readTestFile(dir / "save/x"), bytes);
    EXPECT_FALSE(platformWriteFileDurably(dir / "nope/x", bytes));
    EXPECT_TRUE(platformDeleteFile(dir / "save/x"));
    EXPECT_FALSE(platformDeleteFile(dir / "save/x"));
    EXPECT_FALSE(platformHasConsoleWindow());
    EXPECT_EQ(platformFreeConsole(), 0);
}

} // namespace
