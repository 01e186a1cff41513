/*
 * Asks the quit and score questions and prints the closing tally. Both questions pause the play
 * clock and leave a pending prompt, which the command interpreter resolves on the next submitted
 * line. Only the final report ends the game; the interim one returns early with its question open.
 */
#include "adventure/score_and_endings.h"

#include "adventure/world_rules.h"
#include "core/game_clock.h"
#include "core/game_state.h"
#include "core/transcript.h"

#include <string>

namespace {
// Points as 32-bit arithmetic gives them, without signed overflow for any tally a save holds.
int32_t pointsOf(int32_t tally) {
    return static_cast<int32_t>(static_cast<uint32_t>(tally) * 20u);
}
} // namespace

void actQuit() {
    pauseGameClock();
    sayText(47);
    liveGame.pendingPrompt = PromptQuit;
}

void actScore() {
    reportScore(false, true);
}

void reportScore(bool final, bool clearOutput) {
    int32_t tally = getVariable("GAMETALLY");
    std::string points = std::to_string(pointsOf(tally));
    if (!final) {
        pauseGameClock();
        sayText(121);
        appendTranscriptLine(getTextById(122) + points + getTextById(74));
        sayText(52);
        sayText(51);
        liveGame.pendingPrompt = PromptScore;
        return;
    }

    if (clearOutput) clearTranscriptForPlay();
    bool escaped = isVariableSet("ESCAPED");
    appendTranscriptLine(getTextById(71) + std::to_string(tally) + getTextById(72));
    appendTranscriptLine(getTextById(73) + points + getTextById(74));
    sayText(52);
    if (!escaped) sayText(53);
    sayText(54);
    // Added in 64 bits so that the largest tally cannot overflow. Clamping to 0 through 6 selects
    // entries 55 to 61: a tally of 3 with ESCAPED set gives 4, hence entry 59.
    int64_t rating = static_cast<int64_t>(tally) + (escaped ? 1 : 0);
    if (rating < 0) rating = 0;
    if (rating > 6) rating = 6;
    sayText(55 + static_cast<int>(rating));
    if (tally != 6) sayText(62);

    endGameQuietly();
}
