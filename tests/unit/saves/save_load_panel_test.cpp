/*
 * Drives the save/load panel through openSaveLoadPanel and closeSaveLoadPanel and reads the
 * results from the global liveGame and slotList. Opening keeps the current screen in returnScreen,
 * stops the clock and notes in resumeAfterPanel whether it is to run again; closing uses both to
 * put the game back. The input caret and selection move to the slot field on opening and to the
 * command line on closing.
 */
#include "saves/save_load_panel.h"

#include "core/game_clock.h"
#include "platform/platform_services.h"
#include "unit/saves/save_test_support.h"

using save_test::SaveFolderTest;
using save_test::writeFile;

namespace {
using SaveLoadPanel = SaveFolderTest;

TEST_F(SaveLoadPanel, OpeningPausesTheClockAndClosingResumesItWithoutThePanelTime) {
    liveGame.activeScreen = ScreenGame;
    liveGame.clockRunning = 1;
    liveGame.clockSeconds = 2.0;
    // 2 stored seconds plus 3 since the start make the 5.0 expected at opening.
    liveGame.clockStart = timerSeconds() - 3.0;
    openSaveLoadPanel();
    EXPECT_EQ(liveGame.activeScreen, ScreenSaveLoadPanel);
    EXPECT_EQ(liveGame.returnScreen, ScreenGame);
    EXPECT_EQ(liveGame.resumeAfterPanel, 1);
    EXPECT_EQ(liveGame.clockRunning, 0);
    const double atOpening = getGameClockSeconds();
    EXPECT_NEAR(atOpening, 5.0, 0.5);

    platformSleepMilliseconds(60);
    // A stopped clock gives the same value on each reading, so exact equality holds here.
    EXPECT_EQ(getGameClockSeconds(), atOpening);
    closeSaveLoadPanel();
    EXPECT_EQ(liveGame.activeScreen, ScreenGame);
    EXPECT_EQ(liveGame.clockRunning, 1);
    EXPECT_EQ(liveGame.resumeAfterPanel, 0);
    // The limit of 0.05 s is below the 60 ms slept, so counting the panel time would fail this
    // check.
    EXPECT_LT(getGameClockSeconds() - atOpening, 0.05);
}

TEST_F(SaveLoadPanel, ClosingStartsTheClockOnlyForAGameThatRanWhenItOpened) {
    struct Case {
        const char* what;
        ScreenKind screen;
        int32_t running;
        int32_t ended;
        int32_t runsAfterClose;
    };
    const Case cases[] = {
        {"game in play", ScreenGame, 1, 0, 1},
        {"help splash", ScreenHelpSplash, 0, 0, 0},
        {"question pending, clock paused", ScreenGame, 0, 0, 0},
        {"ended while running", ScreenGame, 1, 1, 0},
    };
    for (const Case& c : cases) {
        // Each case starts from a new record, so no flag or screen carries over from the case
        // before.
        constructGameState(liveGame);
        liveGame.activeScreen = c.screen;
        liveGame.clockRunning = c.running;
        liveGame.clockStart = timerSeconds();
        liveGame.ended = c.ended;
        openSaveLoadPanel();
        closeSaveLoadPanel();
        EXPECT_EQ(liveGame.activeScreen, c.screen) << c.what;
        EXPECT_EQ(liveGame.clockRunning, c.runsAfterClose) << c.what;
        EXPECT_EQ(liveGame.resumeAfterPanel, 0) << c.what;
    }
}

TEST_F(SaveLoadPanel, OpeningSetsTheFieldCaretsStatusAndList) {
    writeFile(path("one.json"), "{}");
    liveGame.activeScreen = ScreenGame;
    liveGame.outputSelectionActive = 1;
    liveGame.inputDragging = 1;
    openSaveLoadPanel();
    EXPECT_EQ(liveGame.slotField, "autosave");
    // The caret and both selection ends stand after the 8 letters of "autosave", so nothing is
    // selected.
    EXPECT_EQ(liveGame.slotCaret, 8);
    EXPECT_EQ(liveGame.inputAnchor, 8);
    EXPECT_EQ(liveGame.inputEnd, 8);
    EXPECT_EQ(liveGame.outputSelectionActive, 0);
    EXPECT_EQ(liveGame.inputDragging, 0);
    EXPECT_EQ(liveGame.statusLine, "LOCAL STORAGE (SERVER REQUIRES WEB LOGIN)");
    ASSERT_EQ(slotList.count, 1);
    EXPECT_EQ(slotList.names[0], "one");

    // Opening again changes nothing, not even the status line.
    liveGame.statusLine = "SAVED: one.json";
    // 2 is a caret that opening would not choose: a second opening that took effect would move it
    // back to 8.
    liveGame.slotCaret = 2;
    openSaveLoadPanel();
    EXPECT_EQ(liveGame.statusLine, "SAVED: one.json");
    EXPECT_EQ(liveGame.slotCaret, 2);

    liveGame.commandLine = "look";
    closeSaveLoadPanel();
    EXPECT_EQ(liveGame.commandCaret, 4);
    EXPECT_EQ(liveGame.inputAnchor, 4);
    EXPECT_EQ(liveGame.inputEnd, 4);
    EXPECT_EQ(liveGame.slotField, "autosave");
    EXPECT_EQ(liveGame.statusLine, "SAVED: one.json");

    // A name left from an earlier opening stays; closing a closed panel does nothing.
    liveGame.slotField = "mine";
    // The longer command exposes a second close that acts: the caret would move to 11 instead of
    // staying at 4.
    liveGame.commandLine = "look around";
    closeSaveLoadPanel();
    EXPECT_EQ(liveGame.commandCaret, 4);
    openSaveLoadPanel();
    EXPECT_EQ(liveGame.slotField, "mine");
    EXPECT_EQ(liveGame.slotCaret, 4);
}
} // namespace
