/*
 * Checks the lines and the state that reportScore, actScore and actQuit leave behind, each on a
 * world built afresh. The final tally ends the game and stops the clock, while the score and quit
 * questions pause it and leave a prompt open.
 */
#include "adventure/score_and_endings.h"
#include "core/game_clock.h"
#include "unit/adventure/adventure_test_world.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

struct TallyCase {
    int32_t tally, escaped;
    Lines expected;
};

class FinalTallyTest : public testing::TestWithParam<TallyCase> {};

TEST_P(FinalTallyTest, PrintsCountPointsAndRating) {
    const TallyCase& c = GetParam();
    testworld::build();
    setVariable("GAMETALLY", c.tally);
    setVariable("ESCAPED", c.escaped);
    // Both flags start at 1 so that the zeros below show a reset.
    liveGame.clockRunning = 1;
    liveGame.resumeAfterPrompt = 1;
    reportScore(true, false);
    EXPECT_EQ(testworld::transcript(), c.expected);
    EXPECT_EQ(liveGame.ended, 1);
    EXPECT_EQ(liveGame.clockRunning, 0);
    EXPECT_EQ(liveGame.resumeAfterPrompt, 0);
    EXPECT_EQ(liveGame.pendingPrompt, PromptNone);
}

// Each treasure gives 20 points: tally 6 prints T73, 120, T74. T53 appears where escaped is 0. The
// largest tally times 20 wraps round in 32 bits to -20, yet its rating lines still come from the
// known range.
INSTANTIATE_TEST_SUITE_P(
    Cases, FinalTallyTest,
    testing::Values(
        TallyCase{6, 1, {"T716T72", "T73120T74", "T52", "T54", "T61"}},
        TallyCase{0, 0, {"T710T72", "T730T74", "T52", "T53", "T54", "T55", "T62"}},
        TallyCase{3, 1, {"T713T72", "T7360T74", "T52", "T54", "T59", "T62"}},
        TallyCase{6, 0, {"T716T72", "T73120T74", "T52", "T53", "T54", "T61"}},
        // tallies no play reaches, as a save file may hold them, stay within the ratings
        TallyCase{-4, 0, {"T71-4T72", "T73-80T74", "T52", "T53", "T54", "T55", "T62"}},
        TallyCase{
            2147483647, 0, {"T712147483647T72", "T73-20T74", "T52", "T53", "T54", "T61", "T62"}}));

TEST(FinalTally, ClearedOnlyWhenAsked) {
    testworld::build();
    sayText(300);
    reportScore(true, false);
    EXPECT_EQ(testworld::transcript().front(), "T300");

    testworld::build();
    sayText(300);
    // Values other than 0 show that clearing the screen also resets the roll and closes the menu.
    liveGame.bufferRoll = 5;
    liveGame.menuOpen = 1;
    reportScore(true, true);
    EXPECT_EQ(testworld::transcript().front(), "T710T72");
    EXPECT_EQ(liveGame.activeScreen, ScreenGame);
    EXPECT_EQ(liveGame.bufferRoll, 0);
    EXPECT_EQ(liveGame.menuOpen, 0);
}

TEST(ScoreReport, PrintsPointsAndAsksWithClockPaused) {
    testworld::build();
    setVariable("GAMETALLY", 3);
    countTurn(); // the clock runs, as it does when SCORE is typed
    actScore();
    EXPECT_EQ(testworld::transcript(), (Lines{"T121", "T12260T74", "T52", "T51"}));
    EXPECT_EQ(liveGame.pendingPrompt, PromptScore);
    EXPECT_EQ(liveGame.clockRunning, 0);
    // Records that the clock was running when the question paused it.
    EXPECT_EQ(liveGame.resumeAfterPrompt, 1);
    EXPECT_EQ(liveGame.ended, 0);
}

TEST(Quit, AsksWithClockPaused) {
    testworld::build();
    countTurn();
    actQuit();
    EXPECT_EQ(testworld::transcript(), Lines{"T47"});
    EXPECT_EQ(liveGame.pendingPrompt, PromptQuit);
    EXPECT_EQ(liveGame.clockRunning, 0);
    EXPECT_EQ(liveGame.resumeAfterPrompt, 1);
}

} // namespace
