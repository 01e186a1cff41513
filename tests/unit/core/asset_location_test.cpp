#include "core/asset_location.h"

#include "platform/platform_services.h"
#include "unit/core/test_files.h"

#include <gtest/gtest.h>

namespace {

const char* const assetFiles[] = {
    "data/csv/SYMB.CSV",       "data/csv/PATH.CSV",        "microcode/graphics.mcode",
    "microcode/actions.mcode", "microcode/keyboard.mcode", "microcode/mouse.mcode",
    "style/native-css.mcode",
};

void makeAssets(const TempDirectory& dir, const std::string& under, const char* skip = nullptr) {
    for (const char* file : assetFiles) {
        if (skip && std::string(file) == skip) continue;
        writeTestFile(dir / (under + file), "x");
    }
}

TEST(AssetLocation, EverySevenFilesMustBeRegularFiles) {
    for (const char* missing : assetFiles) {
        TempDirectory dir;
        makeAssets(dir, "", missing);
        EXPECT_FALSE(hasPackagedAssets(dir.str())) << "without " << missing;
        std::filesystem::create_directories(dir / missing); // a folder of that name
        EXPECT_FALSE(hasPackagedAssets(dir.str())) << "folder " << missing;
    }
    TempDirectory complete;
    makeAssets(complete, "");
    EXPECT_TRUE(hasPackagedAssets(complete.str()));
}

TEST(AssetLocation, WorkingDirectoryWithAssetsIsTheRootDot) {
    TempDirectory dir;
    makeAssets(dir, "");
    ScopedWorkingDirectory cwd(dir.path);
    EXPECT_EQ(locateAssetRoot(), ".");
}

TEST(AssetLocation, NoAssetsNearCwdOrExecutableGivesEmpty) {
    // The test binary's build folder holds no packaged assets.
    TempDirectory dir;
    ScopedWorkingDirectory cwd(dir.path);
    EXPECT_EQ(locateAssetRoot(), "");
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
