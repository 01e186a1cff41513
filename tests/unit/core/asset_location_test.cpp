#include "core/asset_location.h"

#include "platform/platform_services.h"
#include "unit/core/test_files.h"

#include <gtest/gtest.h>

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

TEST(AssetLocation, WithoutAssetsInCwdTheSearchGoesUpFromTheExecutable) {
    // The test binary lives in a build folder somewhere below the source tree,
    // whose assets the search must reach through the executable's parents.
    std::string expected = platformExecutableDirectory();
    ASSERT_FALSE(expected.empty());
    while (!std::filesystem::equivalent(expected, QUORVEX_SOURCE_DIR)) {
        ASSERT_NE(std::filesystem::canonical(expected), "/")
            << "the build folder is not below the source tree " << QUORVEX_SOURCE_DIR;
        expected += "/..";
    }
    TempDirectory dir;
    ScopedWorkingDirectory cwd(dir.path);
    EXPECT_EQ(locateAssetRoot(), expected);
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
