/*
 * Lays the Save / Load panel over the current screen and takes it off again. Opening stores the
 * covered screen and whether the play clock ran; closing reads both back, so a repeated opening
 * must return before it overwrites them.
 */
#include "saves/save_load_panel.h"

#include "core/game_clock.h"
#include "core/game_state.h"
#include "saves/save_slots.h"

void openSaveLoadPanel() {
    GameState& g = liveGame;
    if (g.activeScreen == ScreenSaveLoadPanel) return;
    g.returnScreen = g.activeScreen;
    g.resumeAfterPanel = g.clockRunning;
    if (g.clockRunning) accrueGameClock();
    g.clockRunning = 0;
    g.activeScreen = ScreenSaveLoadPanel;
    if (g.slotField.empty()) g.slotField = "autosave";
    g.slotCaret = static_cast<int32_t>(g.slotField.size());
    g.outputSelectionActive = 0;
    g.inputAnchor = g.inputEnd = g.slotCaret;
    g.inputDragging = 0;
    g.statusLine = "LOCAL STORAGE (SERVER REQUIRES WEB LOGIN)";
    refreshSlotList();
}

void closeSaveLoadPanel() {
    GameState& g = liveGame;
    if (g.activeScreen != ScreenSaveLoadPanel) return;
    g.activeScreen = g.returnScreen;
    // A load made in the panel sets these fields too, so closing then resumes the loaded game, not
    // the one that was paused.
    if (g.resumeAfterPanel && g.ended == 0 && g.returnScreen != ScreenHelpSplash) {
        g.clockRunning = 1;
        g.clockStart = timerSeconds();
    }
    g.resumeAfterPanel = 0;
    g.commandCaret = static_cast<int32_t>(g.commandLine.size());
    g.outputSelectionActive = 0;
    g.inputAnchor = g.inputEnd = g.commandCaret;
    g.inputDragging = 0;
}
