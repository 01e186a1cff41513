/*
 * Checks the transcript, a list of at most 250 lines in the global liveGame, and the screen state
 * that changes along with it. The fixture rebuilds liveGame around each test, so the counts start
 * from a fresh record. Tests set fields directly, call one of the transcript functions and read
 * the fields back.
 */
#include "core/transcript.h"

#include "core/game_clock.h"
#include "unit/core/live_game_fixture.h"

namespace {

using TranscriptTest = LiveGameTest;

TEST_F(TranscriptTest, TheLineAfterAFullTranscriptDropsTheOldest) {
    for (int i = 0; i < TranscriptCapacity; ++i)
        appendTranscriptLine("line " + std::to_string(i));
    EXPECT_EQ(liveGame.rawLineCount, 250);
    EXPECT_EQ(liveGame.rawLines[249], "line 249");
    appendTranscriptLine("newest");
    EXPECT_EQ(liveGame.rawLineCount, 250);
    EXPECT_EQ(liveGame.rawLines[0], "line 1");
    EXPECT_EQ(liveGame.rawLines[248], "line 249");
    EXPECT_EQ(liveGame.rawLines[249], "newest");
}

TEST_F(TranscriptTest, AnEmptyLineIsStoredAndBytesStayUnchanged) {
    appendTranscriptLine("");
    appendTranscriptLine("two\nparts\t");
    EXPECT_EQ(liveGame.rawLineCount, 2);
    EXPECT_EQ(liveGame.rawLines[0], "");
    EXPECT_EQ(liveGame.rawLines[1], "two\nparts\t");
}

TEST_F(TranscriptTest, PrintingResetsThePaneButKeepsAnOpenPanel) {
    // Pairs of the screen before and after printing: the help splash gives way to the game, while
    // the save and load panel stays open.
    const ScreenKind screens[][2] = {{ScreenHelpSplash, ScreenGame},
                                     {ScreenGame, ScreenGame},
                                     {ScreenSaveLoadPanel, ScreenSaveLoadPanel}};
    for (const auto& [before, after] : screens) {
        // Everything is set again on each round, because the call in the previous round has
        // cleared it.
        liveGame.activeScreen = before;
        liveGame.menuOpen = 1;
        liveGame.bufferRoll = 17;
        liveGame.outputAnchor = 3;
        liveGame.outputEnd = 9;
        liveGame.outputDragging = 1;
        liveGame.outputSelectionActive = 1;
        liveGame.inputDragging = 1;
        liveGame.inputAnchor = 2;
        appendTranscriptLine("x");
        EXPECT_EQ(liveGame.activeScreen, after);
        EXPECT_EQ(liveGame.menuOpen, 0);
        EXPECT_EQ(liveGame.bufferRoll, 0);
        EXPECT_EQ(liveGame.outputAnchor, 0);
        EXPECT_EQ(liveGame.outputEnd, 0);
        EXPECT_EQ(liveGame.outputDragging, 0);
        EXPECT_EQ(liveGame.outputSelectionActive, 0);
        EXPECT_EQ(liveGame.inputDragging, 0);
        EXPECT_EQ(liveGame.inputAnchor, 2); // the input selection is not the pane's
    }
}

TEST_F(TranscriptTest, HelpSplashCopiesNonEmptyHelpLinesInIdOrder) {
    // The gaps at 3, 4 and 6 to 254 must leave no empty lines, so id 5 lands at index 2 and id 255
    // at index 3. The "old" line must be gone, as the splash replaces the transcript.
    liveGame.help[1] = "one";
    liveGame.help[2] = "two";
    liveGame.help[5] = "five";
    liveGame.help[255] = "last";
    appendTranscriptLine("old");
    liveGame.bufferRoll = 4;
    liveGame.menuOpen = 1;
    liveGame.pendingPrompt = PromptQuit;
    enterHelpSplash();
    EXPECT_EQ(liveGame.activeScreen, ScreenHelpSplash);
    EXPECT_EQ(liveGame.pendingPrompt, PromptSplash);
    EXPECT_EQ(liveGame.menuOpen, 0);
    EXPECT_EQ(liveGame.bufferRoll, 0);
    ASSERT_EQ(liveGame.rawLineCount, 4);
    EXPECT_EQ(liveGame.rawLines[0], "one");
    EXPECT_EQ(liveGame.rawLines[1], "two");
    EXPECT_EQ(liveGame.rawLines[2], "five");
    EXPECT_EQ(liveGame.rawLines[3], "last");
}

TEST_F(TranscriptTest, HelpSplashStopsAtTheTranscriptCapacity) {
    // Ids past 250 are left out, so the last line kept is "250". This differs from
    // appendTranscriptLine, which drops the oldest line when full.
    for (int id = 1; id < HelpTableSize; ++id)
        liveGame.help[id] = std::to_string(id);
    enterHelpSplash();
    EXPECT_EQ(liveGame.rawLineCount, 250);
    EXPECT_EQ(liveGame.rawLines[249], "250");
}

TEST_F(TranscriptTest, HelpSplashStopsARunningClockAndKeepsItsTime) {
    liveGame.clockRunning = 1;
    liveGame.clockSeconds = 2;
    // The clock seems to have started 3 seconds ago with 2 already stored, so stopping it must
    // store at least 5. The upper bound of 6 allows the test itself just under a second.
    liveGame.clockStart = timerSeconds() - 3;
    liveGame.resumeAfterPrompt = 1;
    enterHelpSplash();
    EXPECT_EQ(liveGame.clockRunning, 0);
    EXPECT_GE(liveGame.clockSeconds, 5.0);
    EXPECT_LT(liveGame.clockSeconds, 6.0);
    // Stopping the clock must leave this flag as it was.
    EXPECT_EQ(liveGame.resumeAfterPrompt, 1);
}

TEST_F(TranscriptTest, ClearForPlayHidesTheLinesAndShowsTheGame) {
    appendTranscriptLine("a");
    liveGame.activeScreen = ScreenHelpSplash;
    liveGame.bufferRoll = 2;
    liveGame.outputSelectionActive = 1;
    clearTranscriptForPlay();
    EXPECT_EQ(liveGame.rawLineCount, 0);
    EXPECT_EQ(liveGame.activeScreen, ScreenGame);
    EXPECT_EQ(liveGame.bufferRoll, 0);
    EXPECT_EQ(liveGame.outputSelectionActive, 0);
}

} // namespace
