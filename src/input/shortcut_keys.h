// The clipboard chords Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+Insert and Shift+Insert:
// their dispatch, their keys as the window's key events report them, and the
// check of the system's asynchronous key state.
#pragma once

#include <cstdint>

// The chord keys by their labels, as the asynchronous key state names them:
// on AZERTY the key labelled A sits where QWERTY has Q, and it is the one
// that the system reports as A.
enum ChordKey : int {
    ChordKeyNone = -1,
    ChordKeyA,
    ChordKeyC,
    ChordKeyV,
    ChordKeyInsert,
};

// The chord a key press makes, the one rule that both input paths' key events
// share: a key labelled A, C or V makes its own chord with Ctrl, wherever it
// sits, and only a key with another label makes the chord of the QWERTY place
// it sits at (atPlace, 0 for none). On Turkish F the key labelled C sits where
// QWERTY has V. Insert copies with Ctrl and pastes with Shift. 0 for no chord.
int32_t chordOfKeyPress(ChordKey label, int32_t atPlace, bool ctrl, bool shift);

// Dispatches a chord once until its latch is freed: its bound action, or the
// warning that it has none.
void dispatchClipboardShortcut(int32_t code);
void pollShortcutKeysWin32();
// The asynchronous state counts a chord key as held only between a press (or
// repeat) and a release that the key events saw, since it can keep a key down
// for good.
void noteChordKeyDown(ChordKey key);
void noteChordKeyUp(ChordKey key);
// Forgets the chord keys and what the check last saw.
void forgetChordKeys();
