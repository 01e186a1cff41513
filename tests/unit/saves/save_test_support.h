// Shared set-up for the save tests: a private save folder per test, a private
// start-up log, and a live game with every carried field set to something
// that a wrong reader or writer would not reproduce by chance.
#pragma once

#include "core/game_state.h"
#include "core/startup_log.h"
#include "platform/platform_services_faults.h"
#include "saves/save_slots.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace save_test {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline bool exists(const std::string& path) {
    return std::filesystem::exists(path);
}

// True when the listing shows a plain file at the path with the read-only attribute.
inline bool listedReadOnly(const std::string& path) {
    bool readOnly = false;
    return saveFileExists(path, readOnly) == 1 && readOnly;
}

// A transcript line with every byte value, the ones that need escaping included.
inline std::string everyByteLine() {
    std::string line;
    for (int b = 0; b < 256; ++b)
        line += static_cast<char>(b);
    return line;
}

// A game in play: each table filled with a pattern of its own, negatives included.
inline void fillGameInPlay(GameState& g) {
    for (int i = 0; i < WorldTableSize; ++i) {
        g.flag[i] = i * 7 - 3000;
        g.roomDesc[i] = i % 97;
        for (int c = 0; c < RoomWallColumns; ++c)
            g.roomWall[i][c] = (i * 13 + c * 5) % 50 - 1;
        g.verb[i] = 2 * i + 1;
        g.verbAlias[i] = i % 5;
        g.noun[i] = 3 * i;
        g.nounAlias[i] = i % 3;
        g.nounItem[i] = i % 4 == 0 ? -1 : i % 29;
        g.itemDesc[i] = 1000 - i;
        g.itemRoom[i] = i % 7 == 0 ? -(i % 3 + 1) : i % 49;
    }
    g.flag[0] = INT32_MIN;
    g.flag[1] = INT32_MAX;
    g.turns = 12345678901ULL;
    g.clockSeconds = 754.321;
    g.clockRunning = 0;
    g.ended = 0;
    g.bufferRoll = -4;
    g.returnScreen = ScreenGame;
    g.rawLineCount = 0;
    const std::string lines[] = {"You are in a maze.",
                                 "tab\there \"quoted\" back\\slash",
                                 "cr\rlf\nbell\x07",
                                 everyByteLine(),
                                 "",
                                 "screenMode",
                                 "bufferRoll",
                                 "\"turns\":99,"};
    for (const std::string& line : lines)
        g.rawLines[g.rawLineCount++] = line;
}

// Every test gets an empty save folder and log of its own; the live record is
// made fresh before and released after, and the file services' faults are cleared.
class SaveFolderTest : public ::testing::Test {
  protected:
    std::string folder;
    std::string logPath;

    void SetUp() override {
        std::string pattern = testing::TempDir() + "quorvex-saves-XXXXXX";
        const char* made = mkdtemp(pattern.data());
        ASSERT_NE(made, nullptr);
        root = made;
        folder = root + "/save";
        std::filesystem::create_directory(folder);
        logPath = root + "/startup.log";
        savedLogPath = startupLogPath;
        startupLogPath = logPath;
        localSaveDirectory = folder;
        slotList.count = 0;
        setListingFaults({});
        setReplacementFaults({});
        constructGameState(liveGame);
    }

    void TearDown() override {
        setListingFaults({});
        setReplacementFaults({});
        destroyGameState(liveGame);
        constructGameState(liveGame);
        startupLogPath = savedLogPath;
        localSaveDirectory.clear();
        slotList.count = 0;
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    std::string path(const std::string& name) const { return folder + "/" + name; }
    std::string log() const { return readFile(logPath); }

  private:
    std::string root;
    std::string savedLogPath;
};

} // namespace save_test
