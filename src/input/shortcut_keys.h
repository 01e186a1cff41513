// The clipboard chords Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+Insert and Shift+Insert:
// their dispatch, their keys as the window's key events report them, and the
// check of the system's asynchronous key state.
#pragma once

#include <cstdint>

// The chord keys by their labels, as the asynchronous key state names them:
// on AZERTY the key labelled A sits where QWERTY has Q, and it is the one
// that the system reports as A.
enum ChordKey : int {
    ChordKeyA,
    ChordKeyC,
    ChordKeyV,
    ChordKeyInsert,
};

// A chord key going down as a key event.
struct ChordKeyDown {
    ChordKey key;
    bool repeat; // a key repeat, not a press
    bool ctrl;   // Ctrl and Shift as the key events saw them at the press
    bool shift;
    bool dispatched; // the event itself already went out as a chord
};

void dispatchClipboardShortcut(int32_t code);
void pollShortcutKeysWin32();
// The asynchronous state counts a chord key as held only between a press and
// a release that the key events saw, since it can keep a key down for good.
// A press that did not go out as a chord leaves the chord it makes for the
// next check, which dispatches it even when the key is already up again.
void noteChordKeyDown(const ChordKeyDown& down);
void noteChordKeyUp(ChordKey key);
// Forgets the chord keys and what the check last saw.
void forgetChordKeys();
