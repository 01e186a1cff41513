// The object puzzles: OPEN, READ, POUR, FILL, UNLOCK, TURN, FIX and SAY.
#pragma once

void actOpen();
void actRead();
void actPour();
void actFill();
void actUnlock();
void actTurn();
void actFix();
void actSay();
