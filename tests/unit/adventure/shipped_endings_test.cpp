// Every way a game ends, typed as a player would on the shipped data set: the
// words come from its vocabulary, so the data is proven to reach each ending.
#include "adventure/action_microcode.h"
#include "adventure/actions_movement.h"
#include "adventure/command_interpreter.h"
#include "adventure/score_and_endings.h"
#include "adventure/world_rules.h"
#include "core/game_state.h"
#include "core/transcript.h"
#include "tables/csv_dataset_load.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The word of the first canonical VERB row bound to the routine.
std::string verbFor(ActionRoutine routine) {
    // Row 0 is not searched, and a canonical row without text is passed over, so an empty result
    // means that no typed word reaches the routine. The tests assert on that before they type
    // anything.
    for (int row = 1; row < VerbSlotCount; ++row) {
        if (liveGame.verbAlias[row] == 0 && verbActions.slots[row] == routine &&
            !getTextById(liveGame.verb[row]).empty())
            return getTextById(liveGame.verb[row]);
    }
    return "";
}

Lines type(const std::string& line) {
    // Setting the count to zero makes the returned copy hold the reply to this line alone, without
    // anything printed earlier.
    liveGame.rawLineCount = 0;
    interpretCommand(line);
    return Lines(liveGame.rawLines, liveGame.rawLines + liveGame.rawLineCount);
}

// The TEXT entries of the ids appear among the lines in this order.
bool printsInOrder(const Lines& lines, const std::vector<int>& ids) {
    // The position only moves forward. A line must equal the text as a whole, other lines may
    // stand between two matches, and the step past a match keeps one line from serving two ids.
    size_t at = 0;
    for (int id : ids) {
        while (at < lines.size() && lines[at] != getTextById(id))
            ++at;
        if (at == lines.size()) return false;
        ++at;
    }
    return true;
}

// One deadly command: the player is put in the room, setup then adjusts the loaded world, and the
// verb is typed the given number of times. The texts are looked for across all the replies
// together.
struct EndingCase {
    const char* name;
    int room;
    void (*setup)();
    ActionRoutine verb; // typed once, or twice for the snake
    int times;
    std::vector<int> texts;
};

// GoogleTest prints a test parameter through this operator; without it a failing case would be
// shown as raw bytes.
std::ostream& operator<<(std::ostream& out, const EndingCase& c) {
    return out << c.name;
}

// Only a carried item 14 or 27 is taken away. One that lies in a room stays where it is.
void nothingCarried() {
    for (int item : {14, 27})
        if (liveGame.itemRoom[item] == ItemCarried) liveGame.itemRoom[item] = ItemGone;
}

const EndingCase endings[] = {
    {"the fire", 10, [] {}, actSouth, 1, {117, 52, 53, 54, 55, 62}},
    {"the fire going east", 10, [] {}, actEast, 1, {117, 52, 53, 54, 55, 62}},
    {"the snake", 4, [] {}, actSouth, 2, {119, 120, 52, 53, 54, 55, 62}},
    {"the second jump from room 27",
     27,
     [] { setVariable("JUMPMADE", 1); },
     actJump,
     1,
     {123, 131, 120, 52, 53, 54}},
    {"the jump from room 29 unequipped",
     29,
     nothingCarried,
     actJump,
     1,
     {123, 124, 120, 52, 53, 54}},
    {"the jump from room 29 with item 14",
     29,
     [] { liveGame.itemRoom[14] = ItemCarried; },
     actJump,
     1,
     {123, 126, 124, 120, 52, 53, 54}},
    {"the jump from room 32 unequipped",
     32,
     nothingCarried,
     actJump,
     1,
     {123, 124, 120, 52, 53, 54}},
};

// liveGame is one global record, so it is rebuilt before the data set and the microcode are
// loaded; otherwise the ending of one case would leak into the next. A failed assertion here keeps
// the test body from running.
class ShippedEndingsTest : public testing::TestWithParam<EndingCase> {
  protected:
    void SetUp() override {
        constructGameState(liveGame);
        ASSERT_TRUE(loadCsvDataset(QUORVEX_SOURCE_DIR "/data/csv"));
        ASSERT_TRUE(compileActionMicrocode(QUORVEX_SOURCE_DIR "/microcode/actions.mcode"));
        enterHelpSplash();
        interpretCommand(""); // the splash answer starts play
        ASSERT_EQ(liveGame.activeScreen, ScreenGame);
    }
};

TEST_P(ShippedEndingsTest, DeathEndsWithTheTallyBelowIt) {
    const EndingCase& c = GetParam();
    std::string word = verbFor(c.verb);
    ASSERT_FALSE(word.empty()) << c.name;
    setVariable("CHARJUMP", c.room);
    c.setup();
    Lines lines;
    for (int i = 0; i < c.times; ++i) {
        // This is checked before each typing, so for the snake the first move south must leave the
        // game going and only the second may end it.
        EXPECT_EQ(liveGame.ended, 0) << c.name;
        Lines reply = type(word);
        // The replies are joined because type() empties the transcript each time; the snake's
        // texts may be spread over both.
        lines.insert(lines.end(), reply.begin(), reply.end());
    }
    EXPECT_TRUE(printsInOrder(lines, c.texts)) << c.name;
    EXPECT_EQ(liveGame.ended, 1) << c.name;
    EXPECT_EQ(liveGame.clockRunning, 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ShippedEndingsTest, testing::ValuesIn(endings));

// Only SetUp is taken over. The tests are plain TEST_F ones without a parameter, so GetParam must
// not be called in them.
class ShippedQuestionsTest : public ShippedEndingsTest {};

TEST_F(ShippedQuestionsTest, ConfirmedQuitAndScoreLeaveTheTallyAlone) {
    std::string yes = getTextById(49).substr(0, 1);
    ASSERT_FALSE(yes.empty());
    for (ActionRoutine question : {actQuit, actScore}) {
        // The first question ends the game, so the second needs a fresh one.
        SetUp();
        std::string word = verbFor(question);
        ASSERT_FALSE(word.empty());
        type(word);
        EXPECT_NE(liveGame.pendingPrompt, PromptNone);
        Lines tally = type(yes);
        ASSERT_FALSE(tally.empty());
        // No treasure was collected in this new game, so the number between texts 71 and 72 is 0.
        EXPECT_EQ(tally.front(), getTextById(71) + "0" + getTextById(72));
        EXPECT_TRUE(printsInOrder(tally, {52, 53, 54, 55, 62}));
        EXPECT_EQ(liveGame.ended, 1);
    }
}

} // namespace
