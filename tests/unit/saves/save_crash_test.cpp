// A save killed at any moment must leave the slot with a complete document:
// the one it had before or the one being written, never none or half of one.
#include "saves/save_operations.h"

#include "platform/platform_services.h"
#include "saves/save_document_writer.h"
#include "unit/saves/save_test_support.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>

using save_test::readFile;
using save_test::SaveFolderTest;

namespace {
constexpr int KillTarget = 300;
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

using SaveCrashSafety = SaveFolderTest;

TEST_F(SaveCrashSafety, AKilledSaveAlwaysLeavesTheOldOrTheNewDocument) {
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
    std::uniform_int_distribution<int> delayMicroseconds(0,
                                                         static_cast<int>(saveSeconds * 3e6) + 50);
    int kills = 0, sawNew = 0;
    while (kills < KillTarget && platformSecondsCounter() - start < TimeBudgetSeconds) {
        copyGameState(liveGame, *game);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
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
        ++kills;

        const std::string document = readFile(path("crash.json"));
        const bool isOld = document == documents[0], isNew = document == documents[1];
        ASSERT_TRUE(isOld || isNew) << "after kill " << kills << " the slot holds "
                                    << document.size() << " bytes of neither document";
        sawNew += isNew ? 1 : 0;
        loadSlot("crash");
        ASSERT_EQ(liveGame.statusLine, "LOADED: crash.json") << "after kill " << kills;
        // Back to the old document, so that the next child has something to replace.
        if (isNew) save_test::writeFile(path("crash.json"), documents[0]);
        removeBackups(folder);
    }
    RecordProperty("kills", kills);
    RecordProperty("newDocumentSeen", sawNew);
    EXPECT_GE(kills, 100) << "too few kills in the time budget";
    destroyGameState(*game);
}
} // namespace
