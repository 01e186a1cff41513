#include "core/asset_location.h"

#include "platform/platform_services.h"
#include "unit/core/test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <utility>

namespace {

TEST(AssetLocation, EverySevenFilesMustBeRegularFiles) {
    for (const char* missing : packagedAssetNames) {
        TempDirectory dir;
        makePlaceholderAssets(dir.str(), missing);
        EXPECT_FALSE(hasPackagedAssets(dir.str())) << "without " << missing;
        std::filesystem::create_directories(dir / missing); // a folder of that name
        EXPECT_FALSE(hasPackagedAssets(dir.str())) << "folder " << missing;
    }
    TempDirectory complete;
    makePlaceholderAssets(complete.str());
    EXPECT_TRUE(hasPackagedAssets(complete.str()));
}

TEST(AssetLocation, WorkingDirectoryWithAssetsIsTheRootDot) {
    TempDirectory dir;
    makePlaceholderAssets(dir.str());
    ScopedWorkingDirectory cwd(dir.path);
    EXPECT_EQ(locateAssetRoot(), ".");
}

// `dir` followed up by "/.." to `root`, as the search from the executable
// names it; "" when `root` is none of its parents.
std::string parentsUpTo(std::string dir, const std::string& root) {
    std::error_code error;
    while (!std::filesystem::equivalent(dir, root, error)) {
        if (std::filesystem::canonical(dir, error) == "/" || error) return "";
        dir += "/..";
    }
    return dir;
}

// Runs this test again in a copy of the test program at `exe`, which is to
// find the assets of the tree `root`; returns its exit code and output.
std::pair<int, std::string> runThisTestFrom(const std::string& exe, const std::string& root,
                                            const std::string& outputFile) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter =
        std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    const pid_t child = fork();
    if (child == 0) {
        setenv("QUORVEX_TEST_ASSET_TREE", root.c_str(), 1);
        if (!freopen(outputFile.c_str(), "w", stdout) || dup2(fileno(stdout), 2) < 0) _exit(100);
        execl(exe.c_str(), exe.c_str(), filter.c_str(), static_cast<char*>(nullptr));
        _exit(101);
    }
    const ChildEnd end = waitForChild(child, 60);
    if (end.timedOut) return {-1, "the copy did not end within 60 s; killed"};
    return {end.code, readTestFile(outputFile)};
}

TEST(AssetLocation, WithoutAssetsInCwdTheSearchGoesUpFromTheExecutable) {
    // Built below the source tree, the test program finds the source tree's
    // assets through its directory's parents. Built elsewhere, it has none
    // above it: it runs this test again from a copy of itself three levels
    // below a tree of assets that it makes, and that copy checks the search.
    const char* tree = std::getenv("QUORVEX_TEST_ASSET_TREE");
    const std::string root = tree ? tree : QUORVEX_SOURCE_DIR;
    const std::string exeDir = platformExecutableDirectory();
    ASSERT_FALSE(exeDir.empty());
    const std::string expected = parentsUpTo(exeDir, root);
    if (!expected.empty()) {
        TempDirectory dir;
        ScopedWorkingDirectory cwd(dir.path);
        EXPECT_EQ(locateAssetRoot(), expected);
        return;
    }
    ASSERT_FALSE(tree) << "the copy of the test program in " << exeDir << " is not below its tree "
                       << tree;
    TempDirectory made;
    makePlaceholderAssets(made.str());
    const std::string exe = made / "build/a/b/unit_tests";
    std::filesystem::create_directories(made / "build/a/b");
    // A link is quick where the temporary folder shares the build's disk.
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
    std::error_code error;
    std::filesystem::create_hard_link(self, exe, error);
    if (error) std::filesystem::copy_file(self, exe);
    const auto [code, output] = runThisTestFrom(exe, made.str(), made / "output.txt");
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

TEST(CsvDirectory, ArgumentIsTriedAsGivenThenUnderTheExecutable) {
    TempDirectory cwdDir;
    ScopedWorkingDirectory cwd(cwdDir.path);
    writeTestFile(cwdDir / "here/SYMB.CSV", "x");
    writeTestFile(cwdDir / "default/data/csv/SYMB.CSV", "x");

    const std::string exeDir = platformExecutableDirectory();
    ASSERT_FALSE(exeDir.empty());
    const std::string besideExe = "csv-beside-exe-" + std::to_string(getpid());
    writeTestFile(exeDir + "/" + besideExe + "/SYMB.CSV", "x");

    EXPECT_EQ(resolveCsvDirectory("", "ROOT"), "ROOT/data/csv");
    EXPECT_EQ(resolveCsvDirectory("", "."), "./data/csv");
    EXPECT_EQ(resolveCsvDirectory("here", "ROOT"), "here");
    EXPECT_EQ(resolveCsvDirectory(besideExe, "ROOT"), exeDir + "/" + besideExe);
    EXPECT_EQ(resolveCsvDirectory("nowhere", "ROOT"), "nowhere");
    std::filesystem::remove_all(exeDir + "/" + besideExe);
}

} // namespace
