/*
 * Locates the directories that the program loads its data from by probing for files that must be
 * there. The asset root is sought in the working directory first, then upward from the executable,
 * and the result can serve as the base for the default CSV directory. An empty root means that
 * nothing was found.
 */
#include "core/asset_location.h"

#include "platform/platform_services.h"

namespace {
const char* const packagedAssetFiles[] = {
    "/data/csv/SYMB.CSV",       "/data/csv/PATH.CSV",        "/microcode/graphics.mcode",
    "/microcode/actions.mcode", "/microcode/keyboard.mcode", "/microcode/mouse.mcode",
    "/style/native-css.mcode",
};
// The executable directory and this many levels of its parents are searched.
constexpr int ParentLevels = 5;
} // namespace

bool hasPackagedAssets(const std::string& root) {
    for (const char* file : packagedAssetFiles) {
        if (!platformIsRegularFile(root + file)) return false;
    }
    return true;
}

std::string locateAssetRoot() {
    if (hasPackagedAssets(".")) return ".";
    std::string candidate = platformExecutableDirectory();
    if (candidate.empty()) return "";
    // Level 0 tests the executable directory itself; each later level appends one more "/..", up
    // to five.
    for (int level = 0; level <= ParentLevels; ++level) {
        if (hasPackagedAssets(candidate)) return candidate;
        candidate += "/..";
    }
    return "";
}

// A given directory is tried as it stands, then below the executable; if neither holds SYMB.CSV,
// it is returned unchanged.
std::string resolveCsvDirectory(const std::string& argument, const std::string& assetRoot) {
    if (argument.empty()) return assetRoot + "/data/csv";
    if (platformIsRegularFile(argument + "/SYMB.CSV")) return argument;
    const std::string exeDir = platformExecutableDirectory();
    // Without an executable directory the join would point at the filesystem root.
    if (exeDir.empty()) return argument;
    const std::string underExe = exeDir + "/" + argument;
    if (platformIsRegularFile(underExe + "/SYMB.CSV")) return underExe;
    return argument;
}
