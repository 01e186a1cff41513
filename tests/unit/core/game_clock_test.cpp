/*
 * Checks the game clock kept in liveGame, whose reading is the finished intervals in clockSeconds
 * plus, while it runs, the time since clockStart. The tests write these fields directly and shift
 * clockStart instead of waiting, so their bounds leave about a second for the run itself. Turns
 * start the clock and fold the running interval into clockSeconds, while pausing and resuming pass
 * their state through resumeAfterPrompt.
 */
#include "core/game_clock.h"

#include "unit/core/live_game_fixture.h"

#include <cmath>

namespace {

using GameClockTest = LiveGameTest;

// Moves the running interval's start into the past instead of waiting.
void runClockFor(double seconds) {
    liveGame.clockRunning = 1;
    liveGame.clockStart = timerSeconds() - seconds;
}

TEST_F(GameClockTest, StoppedClockReadsItsFinishedIntervals) {
    EXPECT_EQ(getGameClockSeconds(), 0.0);
    EXPECT_EQ(getGameClockMilliseconds(), 0u);
    liveGame.clockSeconds = 12.5;
    liveGame.clockStart = timerSeconds() - 100; // ignored while stopped
    EXPECT_EQ(getGameClockSeconds(), 12.5);
}

// For example, 0.0625 s is 62.5 ms and goes down to the even 62, while 0.1875 s is 187.5 ms and
// goes up to the even 188. A negative or NaN total reads as 0.
TEST_F(GameClockTest, MillisecondsRoundToNearestWithTiesToEven) {
    // Sixteenths of a second give exact half milliseconds.
    const std::pair<double, uint64_t> cases[] = {
        {0.0625, 62}, {0.1875, 188}, {2.0, 2000}, {0.0004, 0}, {0.0006, 1}, {-3.0, 0}, {NAN, 0},
    };
    for (const auto& [seconds, expected] : cases) {
        liveGame.clockSeconds = seconds;
        EXPECT_EQ(getGameClockMilliseconds(), expected) << seconds;
    }
}

TEST_F(GameClockTest, RunningClockAddsTheIntervalAndCorrectsAWrap) {
    liveGame.clockSeconds = 10;
    runClockFor(5);
    double reading = getGameClockSeconds();
    EXPECT_GE(reading, 15.0);
    EXPECT_LT(reading, 16.0);

    liveGame.clockSeconds = 0;
    // A start 10 s ahead gives an interval of -10 s, which is corrected by one day: 86400 - 10 =
    // 86390.
    liveGame.clockStart = timerSeconds() + 10; // the counter went back
    reading = getGameClockSeconds();
    EXPECT_GT(reading, 86389.0);
    EXPECT_LT(reading, 86391.0);
}

TEST_F(GameClockTest, FirstTurnStartsTheClockAndLaterTurnsAccrue) {
    countTurn();
    EXPECT_EQ(liveGame.turns, 1u);
    EXPECT_EQ(liveGame.clockRunning, 1);
    EXPECT_LT(getGameClockSeconds(), 1.0);

    runClockFor(3);
    countTurn();
    EXPECT_EQ(liveGame.turns, 2u);
    EXPECT_GE(liveGame.clockSeconds, 3.0);
    // The start must move to now when the interval is added, or the same 3 s would be counted
    // again.
    EXPECT_LT(timerSeconds() - liveGame.clockStart, 1.0);
}

TEST_F(GameClockTest, AccrueOnAStoppedClockOnlyMovesTheStart) {
    liveGame.clockSeconds = 4;
    liveGame.clockStart = -50;
    accrueGameClock();
    EXPECT_EQ(liveGame.clockSeconds, 4.0);
    EXPECT_EQ(liveGame.clockRunning, 0);
    EXPECT_LT(timerSeconds() - liveGame.clockStart, 1.0);

    // Unlike accrueGameClock, this variant leaves even the start alone while the clock is stopped.
    liveGame.clockStart = -50;
    accrueGameClockIfRunning();
    EXPECT_EQ(liveGame.clockStart, -50.0);
}

TEST_F(GameClockTest, PauseMarksOnlyARunningClock) {
    // Pausing a stopped clock leaves no mark, so the resume that follows must not start it.
    pauseGameClock();
    EXPECT_EQ(liveGame.resumeAfterPrompt, 0);
    resumeGameClock();
    EXPECT_EQ(liveGame.clockRunning, 0);

    runClockFor(2);
    pauseGameClock();
    EXPECT_EQ(liveGame.clockRunning, 0);
    EXPECT_EQ(liveGame.resumeAfterPrompt, 1);
    EXPECT_GE(liveGame.clockSeconds, 2.0);
    resumeGameClock();
    EXPECT_EQ(liveGame.clockRunning, 1);
    EXPECT_EQ(liveGame.resumeAfterPrompt, 0);
}

TEST_F(GameClockTest, ResumeStaysStoppedInThePanelOrAfterTheEnd) {
    struct Case {
        ScreenKind screen;
        int32_t ended;
    };
    // Each case holds back the resume by one condition alone: the panel with the game still going,
    // then the game screen after the end. The mark is used up either way.
    const Case cases[] = {{ScreenSaveLoadPanel, 0}, {ScreenGame, 1}};
    for (const Case& c : cases) {
        liveGame.clockRunning = 0;
        liveGame.resumeAfterPrompt = 1;
        liveGame.activeScreen = c.screen;
        liveGame.ended = c.ended;
        resumeGameClock();
        EXPECT_EQ(liveGame.clockRunning, 0);
        EXPECT_EQ(liveGame.resumeAfterPrompt, 0);
    }
}

} // namespace
