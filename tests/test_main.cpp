// The main of the native test programs. Every file a test writes in the
// temporary folder (testing::TempDir(), std::filesystem::temp_directory_path(),
// $TMPDIR) lands in one private folder of this process, removed at its end.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string privateTempFolder;
pid_t folderOwner = 0;

// Only the process that made the folder removes it: a death test's forked
// child that calls exit() runs the same handlers while the parent goes on.
void removePrivateTempFolder() {
    if (getpid() != folderOwner) return;
    std::error_code ignored;
    std::filesystem::remove_all(privateTempFolder, ignored);
}

} // namespace

int main(int argc, char** argv) {
    const char* tmpdir = std::getenv("TMPDIR");
    const std::filesystem::path base = tmpdir && *tmpdir ? tmpdir : "/tmp";
    std::string folder = (base / "quorvex-tests.XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        std::perror(("test main: cannot make a folder like " + folder).c_str());
        return 1;
    }
    privateTempFolder = folder;
    folderOwner = getpid();
    std::atexit(removePrivateTempFolder);
    // GoogleTest's TempDir() reads TEST_TMPDIR first, then TMPDIR, on every call.
    setenv("TMPDIR", folder.c_str(), 1);
    setenv("TEST_TMPDIR", folder.c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
