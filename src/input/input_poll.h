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
void dispatchClipboardShortcut(int32_t code);
void pollShortcutKeysWin32();
// Forgets the mouse reading, the held Ctrl and Shift keys and the chord keys.
void resetInputPollState();
// A press or release of a chord key (A 30, C 46, V 47, Insert 82, by PC scan
// code) as the window's key events report it; other keys are ignored. The
// asynchronous key state counts a chord key as held only between the two.
void noteChordKeyEvent(int32_t scanCode, bool down);
