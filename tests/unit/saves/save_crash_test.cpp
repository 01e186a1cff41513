// A save killed at any moment must leave the slot with a complete document:
// the one it had before or the one being written, never none or half of one.
#include "saves/save_operations.h"

#include "platform/platform_services.h"
#include "saves/save_document_writer.h"
#include "unit/saves/save_test_support.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>

using save_test::readFile;
using save_test::SaveFolderTest;

namespace {
constexpr int KillTarget = 300;
// The time budget may end a run early, but never before this many kills, so a
// loaded machine runs longer instead of checking less.
constexpr int KillFloor = 100;
constexpr double TimeBudgetSeconds = 40.0;

std::string documentWithTurns(uint64_t turns) {
    liveGame.turns = turns;
    std::string document;
    writeSaveDocument(document);
    return document;
}

void removeBackups(const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("crash.json.bak", 0) == 0)
            std::filesystem::remove(entry.path());
}

// Makes link() and linkat() fail in this process from now on, as on a drive
// that has no hard links, so every backup is made as a copy.
bool refuseHardLinks() {
#if defined(__x86_64__)
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_link, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_linkat, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
    };
    sock_fprog program = {static_cast<unsigned short>(sizeof(filter) / sizeof(filter[0])), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
#else
    return false;
#endif
}

// Every backup left behind is one whole document, the old one or the new one.
std::string partialBackup(const std::string& folder, const std::string (&documents)[2]) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("crash.json.bak", 0) != 0 || name.find(".tmp") != std::string::npos)
            continue;
        const std::string backup = readFile(entry.path().string());
        if (backup != documents[0] && backup != documents[1])
            return name + " holds " + std::to_string(backup.size()) + " bytes";
    }
    return "";
}

class SaveCrashSafety : public SaveFolderTest {
  protected:
    // Kills saves at random moments and checks the slot after each kill.
    void killSaves(bool withoutHardLinks, int killTarget, double budgetSeconds) {
        save_test::fillGameInPlay(liveGame);
        const std::string documents[2] = {documentWithTurns(100), documentWithTurns(101)};
        liveGame.turns = 100;
        saveSlot("crash");
        ASSERT_EQ(liveGame.statusLine, "SAVED: crash.json");
        auto game = std::make_unique<GameState>();
        constructGameState(*game);
        copyGameState(*game, liveGame);

        // The kill delays spread over a few whole saves, so every step is hit.
        const double start = platformSecondsCounter();
        for (int i = 0; i < 10; ++i)
            saveSlot("crash");
        const double saveSeconds = (platformSecondsCounter() - start) / 10;
        removeBackups(folder);

        std::mt19937 random(std::random_device{}());
        std::uniform_int_distribution<int> delayMicroseconds(
            0, static_cast<int>(saveSeconds * (withoutHardLinks ? 6e6 : 3e6)) + 50);
        int kills = 0, sawNew = 0;
        while (kills < killTarget &&
               (kills < KillFloor || platformSecondsCounter() - start < budgetSeconds)) {
            copyGameState(liveGame, *game);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                if (withoutHardLinks && !refuseHardLinks()) _exit(2);
                for (int i = 0; i < 500; ++i) {
                    liveGame.turns = 100 + (i + 1) % 2;
                    saveSlot("crash");
                }
                _exit(0);
            }
            usleep(static_cast<useconds_t>(delayMicroseconds(random)));
            kill(child, SIGKILL);
            int status = 0;
            waitpid(child, &status, 0);
            ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 2)
                << "hard links could not be switched off";
            ++kills;

            const std::string document = readFile(path("crash.json"));
            const bool isOld = document == documents[0], isNew = document == documents[1];
            ASSERT_TRUE(isOld || isNew) << "after kill " << kills << " the slot holds "
                                        << document.size() << " bytes of neither document";
            const std::string partial = partialBackup(folder, documents);
            ASSERT_EQ(partial, "") << "after kill " << kills;
            sawNew += isNew ? 1 : 0;
            loadSlot("crash");
            ASSERT_EQ(liveGame.statusLine, "LOADED: crash.json") << "after kill " << kills;
            // Back to the old document, so that the next child has something to replace.
            if (isNew) save_test::writeFile(path("crash.json"), documents[0]);
            removeBackups(folder);
        }
        RecordProperty("kills", kills);
        RecordProperty("newDocumentSeen", sawNew);
        destroyGameState(*game);
    }
};

TEST_F(SaveCrashSafety, AKilledSaveAlwaysLeavesTheOldOrTheNewDocument) {
    killSaves(false, KillTarget, TimeBudgetSeconds);
}

TEST_F(SaveCrashSafety, WithoutHardLinksAKilledSaveLeavesNoPartialBackup) {
#if !defined(__x86_64__)
    GTEST_SKIP() << "hard links are switched off with an x86-64 system call filter";
#endif
    killSaves(true, KillTarget, TimeBudgetSeconds);
}
} // namespace
