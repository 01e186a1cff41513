// The winning game on the shipped data set, typed from the help splash to the
// final tally: all six treasures, then the kite jump from Gull's Leap.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "adventure/action_microcode.h"
#include "adventure/command_interpreter.h"
#include "core/game_state.h"
#include "core/transcript.h"
#include "tables/csv_dataset_load.h"
#include "unit/tables/table_test_support.h"

namespace {

struct Step {
    const char* command;
    int room; // CHARJUMP afterwards
    int text; // a TEXT id the reply must hold, 0 for none beyond the room
};

// A player's route through the hold; the comments say what each stretch wins.
const Step winningGame[] = {
    // The gatehouse: the key under the mat opens the oak door.
    {"TAKE MAT", 0, 18},
    {"TAKE KEY", 0, 48},
    {"UNLOCK DOOR", 0, 93},
    {"N", 1, 116},
    {"READ SIGN", 1, 38},
    // Water from the well puts out the fire; the locket beyond names the arch.
    {"E", 7, 0},
    {"TAKE BUCKET", 7, 48},
    {"E", 23, 108},
    {"FILL BUCKET", 23, 88},
    {"W", 7, 0},
    {"W", 1, 0},
    {"W", 6, 0},
    {"N", 9, 0},
    {"W", 18, 0},
    {"S", 10, 104},
    {"POUR BUCKET", 10, 83},
    {"S", 20, 0},
    {"W", 24, 0},
    {"TAKE LOCKET", 24, 48},
    {"OPEN LOCKET", 24, 30},
    {"E", 20, 0},
    {"N", 10, 109},
    {"N", 18, 0},
    {"E", 9, 0},
    {"E", 3, 0},
    {"N", 5, 0},
    {"N", 16, 106},
    {"W", 8, 0},
    // The Moon Arch opens on the steward's study and the vault combination.
    {"SAY ORIVANE", 8, 79},
    {"N", 17, 0},
    {"TAKE NOTE", 17, 48},
    {"READ NOTE", 17, 39},
    {"S", 8, 0},
    {"E", 16, 0},
    {"S", 5, 0},
    {"MOVE TAPESTRY", 5, 110},
    {"UNLOCK VAULT", 5, 97},
    {"E", 46, 0},
    {"TAKE SCEPTRE", 46, 17},
    {"W", 5, 111},
    // Under the stable straw: the hatch, the smugglers' tunnel and the coin.
    {"S", 3, 0},
    {"W", 9, 0},
    {"S", 6, 0},
    {"MOVE STRAW", 6, 21},
    {"OPEN HATCH", 47, 27},
    {"E", 30, 0},
    {"S", 28, 0},
    {"E", 31, 0},
    {"TAKE COIN", 31, 48},
    {"W", 28, 0},
    {"N", 30, 0},
    {"W", 47, 0},
    {"N", 6, 0},
    // The lullaby from the sign sends the snake to sleep.
    {"E", 1, 0},
    {"E", 7, 0},
    {"E", 23, 0},
    {"E", 13, 0},
    {"E", 4, 0},
    {"SAY LULLABY", 4, 78},
    {"E", 14, 0},
    {"TAKE EGG", 14, 17},
    {"S", 11, 0},
    {"W", 15, 0},
    {"TAKE HONEY", 15, 48},
    {"TAKE GLOVES", 15, 48},
    {"N", 4, 0},
    {"W", 13, 0},
    {"W", 23, 0},
    // The valve drains the cistern, and the drain gives up its pearl.
    {"S", 26, 107},
    {"TURN VALVE", 26, 140},
    {"E", 25, 103},
    {"GO DRAIN", 48, 0},
    {"TAKE PEARL", 48, 17},
    {"GO POOL", 25, 0},
    {"W", 26, 0},
    // Pay the water, feed the hare, and the mill rafters drop the kite.
    {"S", 37, 0},
    {"S", 19, 0},
    {"DROP COIN", 19, 65},
    {"E", 21, 0},
    {"E", 22, 0},
    {"DROP HONEY", 22, 67},
    {"OPEN STATUE", 22, 36},
    {"W", 21, 0},
    {"TAKE KITE", 21, 48},
    {"TAKE RING", 21, 17},
    {"FIX KITE", 21, 132},
    // The gloves get a grip on the tarry rope up to the ruby.
    {"W", 19, 0},
    {"N", 37, 0},
    {"N", 26, 0},
    {"N", 23, 0},
    {"W", 7, 0},
    {"N", 12, 0},
    {"E", 33, 0},
    {"N", 34, 0},
    {"E", 2, 0},
    {"CLIMB ROPE", 27, 114},
    {"TAKE RUBY", 27, 17},
    {"CLIMB ROPE", 2, 0},
    // The kite carries the player across the chasm to the crown.
    {"W", 34, 0},
    {"N", 35, 0},
    {"W", 36, 0},
    {"W", 32, 0},
    {"JUMP", 40, 127},
    {"TAKE CROWN", 40, 17},
    {"S", 41, 0},
    {"E", 42, 0},
    {"N", 2, 0},
    {"W", 34, 0},
    {"N", 35, 0},
    {"N", 29, 0},
};

class WalkthroughTest : public tabletest::TableTest {
  protected:
    void SetUp() override {
        TableTest::SetUp();
        ASSERT_TRUE(loadCsvDataset(QUORVEX_SOURCE_DIR "/data/csv"));
        ASSERT_TRUE(compileActionMicrocode(QUORVEX_SOURCE_DIR "/microcode/actions.mcode"));
        enterHelpSplash();
    }
    std::vector<std::string> transcript() const {
        return std::vector<std::string>(liveGame.rawLines,
                                        liveGame.rawLines + liveGame.rawLineCount);
    }
    // Runs one line on an emptied transcript, so its reply stands alone.
    std::vector<std::string> play(const std::string& line) {
        liveGame.rawLineCount = 0;
        interpretCommand(line);
        return transcript();
    }
};

bool holds(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

std::string roomLine(int room) {
    return getTextById(98) + getTextById(liveGame.roomDesc[room]) + getTextById(99);
}

TEST_F(WalkthroughTest, WinsWithAllSixTreasures) {
    const auto opening = play("");
    ASSERT_FALSE(opening.empty());
    EXPECT_EQ(opening[0], roomLine(0));
    EXPECT_EQ(liveGame.activeScreen, ScreenGame);

    int room = getVariable("CHARJUMP");
    for (const Step& step : winningGame) {
        SCOPED_TRACE(step.command);
        const auto reply = play(step.command);
        ASSERT_EQ(liveGame.ended, 0);
        ASSERT_EQ(getVariable("CHARJUMP"), step.room);
        if (step.room != room) {
            EXPECT_TRUE(holds(reply, roomLine(step.room)));
        }
        if (step.text != 0) {
            EXPECT_TRUE(holds(reply, getTextById(step.text)));
        }
        room = step.room;
    }
    EXPECT_EQ(getVariable("GAMETALLY"), 6);
    EXPECT_EQ(liveGame.itemRoom[27], -1);

    // The winning jump empties the transcript itself: the last reply is still there.
    ASSERT_GT(liveGame.rawLineCount, 0);
    interpretCommand("JUMP");
    const auto tally = transcript();
    const std::vector<std::string> expected = {
        getTextById(71) + "6" + getTextById(72),
        getTextById(73) + "120" + getTextById(74),
        getTextById(52),
        getTextById(54),
        getTextById(61),
    };
    EXPECT_EQ(tally, expected);
    EXPECT_FALSE(holds(tally, getTextById(53)));
    EXPECT_FALSE(holds(tally, getTextById(62)));
    EXPECT_EQ(getVariable("GAMETALLY"), 6);
    EXPECT_EQ(getVariable("ESCAPED"), 1);
    EXPECT_EQ(liveGame.ended, 1);
}

// Texts that a puzzle step makes untrue; none may be shown once its step is done.
struct StaleText {
    const char* phrase;
    const char* step;
};

const StaleText staleTexts[] = {
    {"shut tight", "OPEN LOCKET"},
    {"creaks oddly", "MOVE STRAW"},
    {"smoky passage", "POUR BUCKET"},
    {"down into smoke", "POUR BUCKET"},
    {"something glints on the stack", "TAKE CROWN"},
    {"A heap of old hay", "JUMP"},
    {"far below is the heap of hay", "JUMP"},
};

// Back up the tower to jump into the hay once, then across to the bridge, to
// see both places again after their steps.
const char* const detour[] = {"CLIMB ROPE", "JUMP", "CLIMB ROPE", "LOOK", "CLIMB ROPE", "W", "N",
                              "W",          "W",    "LOOK",       "E",    "E",          "S", "E"};

TEST_F(WalkthroughTest, NoDescriptionIsUntrueAfterTheStepThatChangedIt) {
    play("");
    std::vector<std::string> done;
    auto check = [&](const std::string& command) {
        SCOPED_TRACE(command);
        done.push_back(command);
        std::vector<std::string> shown = play(command);
        for (const char* look : {"LOOK", "INVENTORY"})
            for (const std::string& line : play(look))
                shown.push_back(line);
        for (const StaleText& stale : staleTexts) {
            if (std::find(done.begin(), done.end(), stale.step) == done.end()) continue;
            EXPECT_FALSE(holds(shown, stale.phrase)) << stale.phrase << " after " << stale.step;
        }
    };
    bool detoured = false;
    for (const Step& step : winningGame) {
        check(step.command);
        ASSERT_EQ(liveGame.ended, 0);
        if (!detoured && getVariable("CHARJUMP") == 2 && liveGame.itemRoom[8] == -1) {
            detoured = true;
            for (const char* command : detour)
                check(command);
            ASSERT_EQ(getVariable("CHARJUMP"), 2);
        }
    }
    EXPECT_TRUE(detoured);
    EXPECT_EQ(getVariable("CHARJUMP"), 29);
}

} // namespace
