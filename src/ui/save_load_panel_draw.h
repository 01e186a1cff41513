// Drawing of the Save / Load panel over the game screen.
#pragma once

// Appends the panel's commands to the current frame; lists the save folder.
void drawSaveLoadPanel();
// The same, with the seconds-counter reading that decides the caret blink.
void drawSaveLoadPanelAt(double now);
