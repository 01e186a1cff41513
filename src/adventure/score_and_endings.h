// The QUIT and SCORE questions, the score report and the final tally.
#pragma once

void actQuit();
void actScore();
// final: the final tally that ends the game, else the SCORE report and its
// question. clearOutput (final tally only): empty the transcript first.
void reportScore(bool final, bool clearOutput);
