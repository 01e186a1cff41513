// What a primary click does on the game screen's controls and on the panel.
#pragma once

#include <cstdint>

// True when the click changed something and a redraw is due.
bool handlePointerClick(int32_t x, int32_t y);
