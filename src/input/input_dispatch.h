// Applies the queued input actions to the interface and the game.
#pragma once

#include <cstdint>

// Set by a close request, the backend's quit event or the QUIT action; read by the main loop.
extern int32_t quitRequested;

// Drains the input queue; true when something visible changed.
bool processInputActions();
