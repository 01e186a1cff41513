// Turns window events, the key buffer, the mouse and the clipboard chords into
// queued input actions, once per main-loop pass.
#pragma once

#include <cstdint>

struct PointerSnapshot {
    int32_t valid;
    int32_t x;
    int32_t y;
    int32_t wheel;
    int32_t buttons;
};

extern PointerSnapshot pointerSnapshot;

void pollInput();
// Forgets the mouse reading, the held Ctrl and Shift keys and the chord keys.
void resetInputPollState();
