// Opening and closing the Save / Load panel, with the pause and resumption of
// the play clock while it is shown.
#pragma once

// Opens the panel over the screen shown now; does nothing when it is open.
void openSaveLoadPanel();
// Returns to the screen beneath the panel; does nothing when it is closed.
void closeSaveLoadPanel();
