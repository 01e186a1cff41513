// The source tree depends one way: no two subsystem folders include each
// other, the core below everything includes nothing but the platform layer,
// and the world helpers of the adventure sit below its action routines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {
namespace fs = std::filesystem;

struct Include {
    std::string fromFolder, fromModule, toFolder, toModule;
};

// Every #include "folder/.../module.h" of the source tree, by top folder and
// module (a file's name without its ending).
std::vector<Include> sourceIncludes() {
    std::vector<Include> found;
    const fs::path src = fs::path(QUORVEX_SOURCE_DIR) / "src";
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), src);
        if (relative.begin() == relative.end() || std::next(relative.begin()) == relative.end())
            continue;
        const std::string folder = relative.begin()->string();
        const std::string module = entry.path().stem().string();
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("#include \"", 0) != 0) continue;
            const std::string target = line.substr(10, line.find('"', 10) - 10);
            const size_t slash = target.find('/');
            if (slash == std::string::npos) continue;
            found.push_back(
                {folder, module, target.substr(0, slash), fs::path(target).stem().string()});
        }
    }
    return found;
}

TEST(SourceLayout, NoTwoFoldersIncludeEachOther) {
    std::set<std::pair<std::string, std::string>> edges;
    for (const Include& i : sourceIncludes())
        if (i.fromFolder != i.toFolder) edges.insert({i.fromFolder, i.toFolder});
    ASSERT_FALSE(edges.empty());
    for (const auto& [from, to] : edges)
        EXPECT_EQ(edges.count({to, from}), 0u)
            << "src/" << from << " and src/" << to << " include each other";
}

TEST(SourceLayout, TheWorldRulesCallNoActionRoutine) {
    // The action routines build on the shared world helpers, never the reverse.
    for (const Include& i : sourceIncludes())
        if (i.fromModule == "world_rules") {
            EXPECT_NE(i.toModule.rfind("actions_", 0), 0u) << "world_rules includes " << i.toModule;
        }
}

TEST(SourceLayout, TheCoreIncludesOnlyThePlatformLayer) {
    for (const Include& i : sourceIncludes())
        if (i.fromFolder == "core") {
            EXPECT_TRUE(i.toFolder == "core" || i.toFolder == "platform")
                << "src/core/" << i.fromModule << " includes " << i.toFolder << "/" << i.toModule;
        }
}
} // namespace
