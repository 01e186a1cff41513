#include "core/game_clock.h"

#include "core/game_state.h"
#include "platform/platform_services.h"

#include <cmath>

namespace {
// The counter may wrap once a day on some platforms; a backwards step is read as a wrap.
double elapsedSince(double start) {
    double elapsed = timerSeconds() - start;
    if (elapsed < 0) elapsed += 86400.0;
    return elapsed;
}
} // namespace

double timerSeconds() {
    return platformSecondsCounter();
}

double getGameClockSeconds() {
    if (!liveGame.clockRunning) return liveGame.clockSeconds;
    return liveGame.clockSeconds + elapsedSince(liveGame.clockStart);
}

uint64_t getGameClockMilliseconds() {
    double ms = getGameClockSeconds() * 1000.0;
    if (!(ms > 0)) return 0; // also catches NaN from a corrupt save
    if (ms >= 18446744073709551615.0) return UINT64_MAX;
    // nearbyint rounds in the default to-nearest mode, where ties go to the even value.
    return static_cast<uint64_t>(std::nearbyint(ms));
}

void accrueGameClock() {
    liveGame.clockSeconds = getGameClockSeconds();
    liveGame.clockStart = timerSeconds();
}

void accrueGameClockIfRunning() {
    if (liveGame.clockRunning) accrueGameClock();
}

void pauseGameClock() {
    if (!liveGame.clockRunning) return;
    liveGame.resumeAfterPrompt = 1;
    accrueGameClock();
    liveGame.clockRunning = 0;
}

void resumeGameClock() {
    if (liveGame.resumeAfterPrompt && !liveGame.ended &&
        liveGame.activeScreen != ScreenSaveLoadPanel) {
        liveGame.clockRunning = 1;
        liveGame.clockStart = timerSeconds();
    }
    liveGame.resumeAfterPrompt = 0;
}

void countTurn() {
    if (liveGame.clockRunning) {
        accrueGameClock();
    } else {
        liveGame.clockRunning = 1;
        liveGame.clockStart = timerSeconds();
    }
    ++liveGame.turns;
}
