// The seconds counter, the play clock and the turn counter of the live record.
#pragma once

#include <cstdint>

double timerSeconds();
double getGameClockSeconds();
// The play-clock reading in whole milliseconds, ties to even.
uint64_t getGameClockMilliseconds();
void accrueGameClock();
void accrueGameClockIfRunning();
void pauseGameClock();
void resumeGameClock();
void countTurn();
