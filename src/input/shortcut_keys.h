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

// A chord key going down as a key event.
struct ChordKeyDown {
    ChordKey key;
    bool repeat; // a key repeat, not a press
    bool ctrl;   // Ctrl and Shift as the key events saw them at the press
    bool shift;
    bool dispatched; // the event itself already went out as a chord
};

// The chord a key press makes, the one rule that the key events and the
// asynchronous check share, so that they always agree on a press: a key
// labelled A, C or V makes its own chord with Ctrl, wherever it sits, and
// only a key with another label makes the chord of the QWERTY place it sits
// at (atPlace, 0 for none). On Turkish F the key labelled C sits where QWERTY
// has V. Insert copies with Ctrl and pastes with Shift. 0 for no chord.
int32_t chordOfKeyPress(ChordKey label, int32_t atPlace, bool ctrl, bool shift);

// Dispatches a chord once until its latch is freed: its bound action, or the
// warning that it has none.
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
