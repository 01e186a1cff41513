/*
 * Keeps the lines shown to the player in a fixed array and switches between the help splash and
 * play. Every change of content also closes the menu, resets bufferRoll and drops the output
 * selection and input drag, so that none of them refers to lines that have moved or gone.
 */
#include "core/transcript.h"

#include "core/game_clock.h"
#include "core/game_state.h"

namespace {
// A full transcript drops its oldest line to make room.
void storeLine(const std::string& line) {
    GameState& g = liveGame;
    if (g.rawLineCount < 0) g.rawLineCount = 0;
    if (g.rawLineCount < TranscriptCapacity) {
        g.rawLines[g.rawLineCount++] = line;
        return;
    }
    g.rawLineCount = TranscriptCapacity;
    // Each swap moves a line one place down without copying its text; the oldest ends up in the
    // last slot, where the new line overwrites it.
    for (int i = 0; i < TranscriptCapacity - 1; ++i)
        g.rawLines[i].swap(g.rawLines[i + 1]);
    g.rawLines[TranscriptCapacity - 1] = line;
}

void clearOutputSelection() {
    liveGame.outputAnchor = 0;
    liveGame.outputEnd = 0;
    liveGame.outputDragging = 0;
    liveGame.outputSelectionActive = 0;
}
} // namespace

void appendTranscriptLine(const std::string& line) {
    liveGame.menuOpen = 0;
    if (liveGame.activeScreen == ScreenHelpSplash) liveGame.activeScreen = ScreenGame;
    storeLine(line);
    liveGame.bufferRoll = 0;
    clearOutputSelection();
    liveGame.inputDragging = 0;
}

void enterHelpSplash() {
    GameState& g = liveGame;
    g.menuOpen = 0;
    // Accrued while clockRunning is still set; clearing the flag first would skip this call.
    if (g.clockRunning) accrueGameClock();
    g.clockRunning = 0;
    g.activeScreen = ScreenHelpSplash;
    g.pendingPrompt = PromptSplash;
    clearOutputSelection();
    g.bufferRoll = 0;
    g.rawLineCount = 0;
    g.inputDragging = 0;
    // Entry 0 is never shown. Ids 1 to 255 could yield 255 lines, five more than the transcript
    // holds, so the count is bounded too.
    for (int id = 1; id < HelpTableSize && g.rawLineCount < TranscriptCapacity; ++id) {
        if (!g.help[id].empty()) g.rawLines[g.rawLineCount++] = g.help[id];
    }
}

void clearTranscriptForPlay() {
    liveGame.menuOpen = 0;
    liveGame.activeScreen = ScreenGame;
    liveGame.rawLineCount = 0;
    liveGame.bufferRoll = 0;
    clearOutputSelection();
    liveGame.inputDragging = 0;
}
