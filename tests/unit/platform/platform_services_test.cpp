/*
 * Exercises the platform layer's file, folder, clock and console calls, mostly against real files
 * in a temporary folder that the test makes for itself. Listings go through listed(), which fails
 * the test when a listing breaks off, and namesOf(), which sorts the names because a folder gives
 * its entries in no fixed order. Errors a real disk seldom gives are switched on with
 * setListingFaults(); that setting outlasts the call, so it has to be cleared with an empty value
 * before other tests list files.
 */
#include "platform/platform_services.h"

#include "platform/platform_services_faults.h"
#include "unit/core/test_files.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {
// A listing that is expected to be read whole.
std::vector<ListedFile> listed(const std::string& pattern) {
    std::vector<ListedFile> files;
    // EXPECT, not ASSERT: ASSERT cannot be used in a function that returns a value. After a
    // failure the entries read so far still go back to the caller.
    EXPECT_TRUE(platformListFiles(pattern, files)) << pattern;
    return files;
}

std::vector<std::string> namesOf(const std::vector<ListedFile>& files) {
    std::vector<std::string> names;
    for (const ListedFile& f : files)
        names.push_back(f.name);
    // Byte order puts capitals first, so expected lists have "B.JSON" before "a.json".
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
    // The wait makes a strictly greater reading certain even if the counter ticks coarsely.
    platformSleepMilliseconds(2);
    EXPECT_GT(platformSecondsCounter(), before);
    const LocalDateTime now = platformLocalDateTime();
    EXPECT_GE(now.year, 2000);
    EXPECT_TRUE(now.month >= 1 && now.month <= 12);
    EXPECT_TRUE(now.day >= 1 && now.day <= 31);
    EXPECT_TRUE(now.hour >= 0 && now.hour <= 23);
}

// The wildcard ignores case and must fit the whole name, so "B.JSON" is found and "a.json.bak1" is
// not.
TEST(PlatformServices, ListsByWildcardWithDirectoriesMarked) {
    TempDirectory dir;
    writeTestFile(dir / "a.json", "1");
    writeTestFile(dir / "B.JSON", "2");
    writeTestFile(dir / "a.json.bak1", "3");
    std::filesystem::create_directories(dir / "d.json");
    const auto files = listed(dir / "*.json");
    EXPECT_EQ(namesOf(files), (std::vector<std::string>{"B.JSON", "a.json", "d.json"}));
    for (const ListedFile& f : files)
        EXPECT_EQ(f.isDirectory, f.name == "d.json") << f.name;
    // A folder that does not exist, or a plain file in its place, counts as a complete listing
    // without entries: listed() also checks that the call returned true.
    EXPECT_TRUE(listed(dir / "none/*.json").empty());
    writeTestFile(dir / "file", "");
    EXPECT_TRUE(listed(dir / "file/*.json").empty());
}

// One way for a listing to fail. Reads count from 1 and 0 means that no read fails; an empty
// failingStat means that no status call fails.
struct BrokenListing {
    const char* what;
    int failingRead;
    int readError;
    const char* failingStat;
    int statError;
    size_t fewest, most; // of the three files listed before the break
};

// A folder of three files is read in six steps: ".", "..", the files, the end.
class PlatformListingBreaksOff : public ::testing::TestWithParam<BrokenListing> {
  protected:
    // Runs after a failed assertion too, so a fault cannot leak into the next case.
    void TearDown() override { setListingFaults({}); }
};

// The listing returns false but keeps the entries it had already read, and the entry whose status
// failed is not among them. The last check uses "?", which also fits the entry ".", so it shows as
// well that "." is left out.
TEST_P(PlatformListingBreaksOff, AndSaysSoWithWhatWasReadBefore) {
    const BrokenListing& c = GetParam();
    TempDirectory dir;
    for (const char* name : {"a", "b", "c"})
        writeTestFile(dir / name, name);
    setListingFaults({dir / "*", 0, c.failingRead, c.readError, c.failingStat, c.statError, ""});
    std::vector<ListedFile> files;
    EXPECT_FALSE(platformListFiles(dir / "*", files));
    EXPECT_GE(files.size(), c.fewest);
    EXPECT_LE(files.size(), c.most);
    for (const ListedFile& f : files)
        EXPECT_NE(f.name, c.failingStat);
    // Another pattern over the same folder meets no fault.
    EXPECT_EQ(namesOf(listed(dir / "?")), (std::vector<std::string>{"a", "b", "c"}));
}

// The bounds allow for any order of entries. With read 4 failing, the three reads before it gave
// ".", ".." and one file at the least, or all three files at the most: 1 to 3. A failing status of
// "b" leaves 0 files if "b" comes first and 2 if it comes last.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlatformListingBreaksOff,
    ::testing::Values(BrokenListing{"first read", 1, EIO, "", 0, 0, 0},
                      BrokenListing{"middle read", 4, EIO, "", 0, 1, 3},
                      BrokenListing{"read of the end", 6, EOVERFLOW, "", 0, 3, 3},
                      BrokenListing{"status not readable", 0, 0, "b", EIO, 0, 2},
                      BrokenListing{"status not allowed", 0, 0, "b", EACCES, 0, 2}),
    [](const ::testing::TestParamInfo<BrokenListing>& info) {
        std::string name = info.param.what;
        // GoogleTest takes only letters, digits and underscores in a case name.
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// The link names itself, so following it fails with an error other than "not found". That breaks
// the listing off, unlike the dangling link in the next test, which is merely left out.
TEST(PlatformServices, ALinkThatLoopsBreaksTheListingOff) {
    TempDirectory dir;
    writeTestFile(dir / "a", "1");
    ASSERT_EQ(symlink("loop", (dir / "loop").c_str()), 0);
    std::vector<ListedFile> files;
    EXPECT_FALSE(platformListFiles(dir / "*", files));
}

TEST(PlatformServices, AnEntryGoneBeforeItsStatusIsLeftOut) {
    TempDirectory dir;
    for (const char* name : {"a", "b", "c"})
        writeTestFile(dir / name, name);
    ASSERT_EQ(symlink("nowhere", (dir / "dangling").c_str()), 0);
    // This fault removes "b" after its name is read and before its status is asked for, as another
    // process might; the last check confirms that the file is gone.
    setListingFaults({dir / "*", 0, 0, 0, "", 0, "b"});
    EXPECT_EQ(namesOf(listed(dir / "*")), (std::vector<std::string>{"a", "c"}));
    // A plain TEST has no TearDown, so the fault is cleared by hand.
    setListingFaults({});
    EXPECT_FALSE(std::filesystem::exists(dir / "b"));
}

// POSIX rename() replaces an existing destination without asking, so the refusal is a rule of
// platformRenameFile itself. Callers that want to overwrite use platformReplaceFile.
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

// Holds for a hard link and for a copy alike, as only the contents under both names are compared.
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

// On POSIX the folder's permissions decide about deleting and replacing, not the file's, so these
// refusals depend on the platform functions looking at the file's own mode. A rename keeps the
// contents and is allowed, and a link or copy stays read-only.
TEST(PlatformServices, ReadOnlyFilesAreRenamedButNotWrittenReplacedOrDeleted) {
    TempDirectory dir;
    writeTestFile(dir / "locked", "old");
    writeTestFile(dir / "new", "new");
    ASSERT_TRUE(platformSetReadOnly(dir / "locked", true));
    EXPECT_TRUE(listed(dir / "locked").at(0).isReadOnly);
    EXPECT_EQ(platformWriteFileDurably(dir / "locked", "x"), -1);
    EXPECT_FALSE(platformReplaceFile(dir / "new", dir / "locked"));
    EXPECT_FALSE(platformDeleteFile(dir / "locked"));
    EXPECT_EQ(readTestFile(dir / "locked"), "old");
    EXPECT_TRUE(platformLinkOrCopyFile(dir / "locked", dir / "copy"));
    EXPECT_TRUE(listed(dir / "copy").at(0).isReadOnly);
    EXPECT_TRUE(platformRenameFile(dir / "locked", dir / "moved"));
    ASSERT_TRUE(platformSetReadOnly(dir / "moved", false));
    // Works only because the refused replace above left "new" in place.
    EXPECT_TRUE(platformReplaceFile(dir / "new", dir / "moved"));
    EXPECT_EQ(readTestFile(dir / "moved"), "new");
    EXPECT_FALSE(platformSetReadOnly(dir / "missing", true));
}

TEST(PlatformServices, ListingGivesTheWriteTimes) {
    TempDirectory dir;
    writeTestFile(dir / "a", "1");
    writeTestFile(dir / "b", "2");
    const auto now = std::filesystem::file_time_type::clock::now();
    std::filesystem::last_write_time(dir / "a", now - std::chrono::hours(2));
    std::filesystem::last_write_time(dir / "b", now - std::chrono::hours(1));
    auto files = listed(dir / "*");
    ASSERT_EQ(files.size(), 2u);
    // The order of the listing is not fixed, so "a", the older file, is moved to the front before
    // subtracting: two hours ago against one hour ago gives 3600 seconds.
    if (files[0].name != "a") std::swap(files[0], files[1]);
    EXPECT_NEAR(files[1].writeTime - files[0].writeTime, 3600.0, 0.01);
}

TEST(PlatformServices, FileBasicsAndDurableWrite) {
    TempDirectory dir;
    EXPECT_TRUE(platformMakeDirectory(dir / "save"));
    EXPECT_FALSE(platformMakeDirectory(dir / "save"));
    EXPECT_FALSE(platformIsRegularFile(dir / "save"));
    // The length is given because a plain literal would end at the zero byte. Zero bytes and line
    // ends must reach the file unchanged.
    const std::string bytes("a\0b\r\n", 5);
    EXPECT_EQ(platformWriteFileDurably(dir / "save/x", bytes), 1);
    EXPECT_EQ(platformWriteFileDurably(dir / "save/x", bytes), 1); // truncates
    EXPECT_EQ(readTestFile(dir / "save/x"), bytes);
    // The write does not create a missing folder.
    EXPECT_EQ(platformWriteFileDurably(dir / "nope/x", bytes), -1);
    EXPECT_TRUE(platformDeleteFile(dir / "save/x"));
    EXPECT_FALSE(platformDeleteFile(dir / "save/x"));
    EXPECT_FALSE(platformHasConsoleWindow());
    EXPECT_EQ(platformFreeConsole(), 0);
}

} // namespace
