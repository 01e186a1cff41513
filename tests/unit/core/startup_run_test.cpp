// Runs the native program in a scratch folder and reads its start-up log.
#include "unit/core/test_files.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Every start here ends within a second or two; one that got as far as the
// main loop would play on until closed.
constexpr double ProgramTimeLimit = 20;

// Copies the program into `exeDir` and runs it there from `cwd`; returns its
// exit code, or -1 for a signal or a run that did not end in time.
int runProgram(const std::string& exeDir, const std::string& cwd,
               const std::vector<std::string>& args = {}) {
    std::filesystem::create_directories(exeDir);
    const std::string exe = exeDir + "/quorvex-native";
    std::filesystem::copy_file(QUORVEX_NATIVE_EXE, exe,
                               std::filesystem::copy_options::overwrite_existing);
    pid_t child = fork();
    if (child == 0) {
        if (chdir(cwd.c_str()) != 0) _exit(100);
        std::vector<char*> argv = {const_cast<char*>(exe.c_str())};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(101);
    }
    const ChildEnd end = waitForChild(child, ProgramTimeLimit);
    if (end.timedOut)
        ADD_FAILURE() << exe << " did not end within " << ProgramTimeLimit << " s; killed";
    return end.code;
}

// The log's messages with the date and time stamp removed; every line must end in CR LF.
std::vector<std::string> logMessages(const std::string& exeDir) {
    const std::string bytes = readTestFile(exeDir + "/Quorvex-Startup.log");
    std::vector<std::string> messages;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "unterminated line at " << start;
        if (end == std::string::npos) break;
        const std::string line = bytes.substr(start, end - start);
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_GE(line.size(), 20u) << line;
        messages.push_back(line.size() >= 20 ? line.substr(20) : line);
        start = end + 2;
    }
    return messages;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string canonicalRoot(const TempDirectory& dir) {
    return std::filesystem::canonical(dir.path).string();
}

TEST(StartupRun, WithoutAssetsTheRunEndsWithCodeOneAndAppendsToTheLog) {
    TempDirectory dir;
    // The search looks at the executable's folder and five of its parents, so
    // all of them lie inside the scratch folder: a build folder in the source
    // tree would otherwise put the real assets within reach.
    const std::string bin = canonicalRoot(dir) + "/1/2/3/4/5/bin";
    EXPECT_EQ(runProgram(bin, bin), 1);
    EXPECT_EQ(runProgram(bin, bin), 1);
    const std::vector<std::string> run = {
        "---- Quorvex v1 r47 startup ----",
        "cwd=" + bin,
        "exeDir=" + bin,
        "Windows console at entry=none",
        "ERROR: packaged assets not located from cwd/executable",
    };
    std::vector<std::string> twice = run;
    twice.insert(twice.end(), run.begin(), run.end());
    EXPECT_EQ(logMessages(bin), twice);
}

TEST(StartupRun, AssetsThreeLevelsAboveTheExecutableAreLoggedInDottedForm) {
    TempDirectory dir;
    const std::string root = canonicalRoot(dir);
    makePlaceholderAssets(root);
    const std::string exeDir = root + "/a/b/c";
    // The placeholder asset files are no data set, so the start ends at the table load.
    EXPECT_EQ(runProgram(exeDir, root + "/a"), 1);
    const auto lines = logMessages(exeDir);
    const std::string assets = exeDir + "/../../..";
    EXPECT_TRUE(contains(lines, "launchCommand=" + exeDir + "/quorvex-native"));
    EXPECT_TRUE(contains(lines, "assets=" + assets));
    EXPECT_TRUE(contains(lines, "csvDirectory=" + assets + "/data/csv"));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2].rfind("CSV ERROR ", 0), 0u) << lines[lines.size() - 2];
    EXPECT_EQ(lines.back(), "ERROR: CSV data initialization");
}

TEST(StartupRun, CsvArgumentFoundOnlyUnderTheExecutableIsJoinedToIt) {
    TempDirectory dir;
    const std::string root = canonicalRoot(dir);
    makePlaceholderAssets(root);
    const std::string exeDir = root + "/bin";
    std::filesystem::create_directories(exeDir);
    std::filesystem::copy(std::string(QUORVEX_SOURCE_DIR) + "/tests/fixtures/csv/valid",
                          exeDir + "/tables", std::filesystem::copy_options::recursive);
    // Later steps may still refuse the placeholder microcode, but not with the data-set code.
    EXPECT_NE(runProgram(exeDir, root, {"tables"}), 1);
    const auto lines = logMessages(exeDir);
    EXPECT_TRUE(contains(lines, "assets=."));
    EXPECT_TRUE(contains(lines, "csvDirectory=" + exeDir + "/tables"));
    EXPECT_FALSE(contains(lines, "ERROR: CSV data initialization"));
}

TEST(StartupRun, AssetsSixLevelsAboveTheExecutableAreNotFound) {
    TempDirectory dir;
    const std::string root = canonicalRoot(dir);
    makePlaceholderAssets(root);
    const std::string exeDir = root + "/1/2/3/4/5/6";
    EXPECT_EQ(runProgram(exeDir, exeDir), 1);
    const auto lines = logMessages(exeDir);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "ERROR: packaged assets not located from cwd/executable");
}

TEST(StartupRun, AssetsInTheWorkingDirectoryWinAsDot) {
    TempDirectory dir;
    const std::string root = canonicalRoot(dir);
    makePlaceholderAssets(root + "/cwd");
    makePlaceholderAssets(root + "/bin");
    runProgram(root + "/bin", root + "/cwd");
    const auto lines = logMessages(root + "/bin");
    EXPECT_TRUE(contains(lines, "assets=."));
    EXPECT_TRUE(contains(lines, "csvDirectory=./data/csv"));
}

// An input file that binds keys or buttons and then holds a line that it
// refuses ends the start once the window is open, with the start-up error code.
TEST(StartupRun, AnInputFileWithABadLineAfterItsBindingsEndsTheStart) {
    const std::pair<const char*, const char*> files[] = {{"keyboard.mcode", "KEY|256|TEXT\n"},
                                                         {"mouse.mcode", "MOUSE|3|CLICK\n"}};
    for (const auto& [file, badLine] : files) {
        TempDirectory dir;
        const std::string root = canonicalRoot(dir);
        for (const char* folder : {"data", "microcode", "style"})
            std::filesystem::copy(std::string(QUORVEX_SOURCE_DIR) + "/" + folder,
                                  root + "/" + folder, std::filesystem::copy_options::recursive);
        const std::string path = root + "/microcode/" + file;
        writeTestFile(path, readTestFile(path) + badLine);
        EXPECT_EQ(runProgram(root, root), 2) << file;
        const auto lines = logMessages(root);
        ASSERT_GE(lines.size(), 2u) << file;
        EXPECT_EQ(lines[lines.size() - 2], "ostra graphics opened successfully") << file;
        EXPECT_EQ(lines.back(), "ERROR: input microcode") << file;
    }
}

} // namespace
