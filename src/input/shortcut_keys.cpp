#include "input/shortcut_keys.h"

#include "core/startup_log.h"
#include "input/input_bindings.h"
#include "input/input_queue.h"
#include "platform/async_keys.h"

namespace {
struct ChordKeyState {
    bool down;            // between a press and a release seen as key events
    int32_t heldChord;    // the chord its press left for the check, while it is down
    int32_t pendingChord; // the same, until a check has looked at it
};
ChordKeyState chordKeys[4];
// Select All, Copy and Paste as the last check saw them.
bool chordHeld[3];

constexpr AsyncKey asyncKeyOf[4] = {AsyncKeyA, AsyncKeyC, AsyncKeyV, AsyncKeyInsert};

bool heldAsynchronously(ChordKey key) {
    return chordKeys[key].down && platformAsyncKeyDown(asyncKeyOf[key]);
}

// The asynchronous key state can lag the key events by tens of milliseconds
// (Wine caches it), so only its own changes count: a chord it newly sees held
// is dispatched, one it newly sees released frees the latch. Acting on every
// reading would free a latch that a key event had just set, or dispatch again
// after the release event, and so paste twice. A press since the last check
// is a chord of its own, even when the state never saw its key down, or an
// earlier press of the chord still holds the latch.
void followChord(int slot, bool held, bool pressed) {
    const int32_t code = ShortcutOfSlot[slot];
    if (pressed) {
        releaseShortcutLatch(code);
        dispatchClipboardShortcut(code);
    } else if (held && !chordHeld[slot]) {
        dispatchClipboardShortcut(code);
    } else if (!held && chordHeld[slot]) {
        releaseShortcutLatch(code);
    }
    chordHeld[slot] = held || pressed;
}
} // namespace

int32_t chordOfKeyPress(ChordKey label, int32_t atPlace, bool ctrl, bool shift) {
    switch (label) {
    case ChordKeyA:
        return ctrl ? ShortcutSelectAll : 0;
    case ChordKeyC:
        return ctrl ? ShortcutCopy : 0;
    case ChordKeyV:
        return ctrl ? ShortcutPaste : 0;
    case ChordKeyInsert:
        return ctrl ? ShortcutCopy : shift ? ShortcutPaste : 0;
    default:
        return ctrl ? atPlace : 0;
    }
}

void noteChordKeyDown(const ChordKeyDown& d) {
    if (d.key < ChordKeyA || d.key > ChordKeyInsert) return;
    ChordKeyState& k = chordKeys[d.key];
    k.down = true;
    if (d.repeat) return;
    k.heldChord = d.dispatched ? 0 : chordOfKeyPress(d.key, 0, d.ctrl, d.shift);
    if (k.heldChord != 0) k.pendingChord = k.heldChord;
}

void noteChordKeyUp(ChordKey key) {
    if (key < ChordKeyA || key > ChordKeyInsert) return;
    chordKeys[key].down = false;
    chordKeys[key].heldChord = 0;
}

void forgetChordKeys() {
    for (ChordKeyState& k : chordKeys)
        k = ChordKeyState{};
    chordHeld[0] = chordHeld[1] = chordHeld[2] = false;
}

void dispatchClipboardShortcut(int32_t code) {
    int32_t* latch = code == ShortcutSelectAll ? &shortcutLatches.selectAllHeld
                     : code == ShortcutCopy    ? &shortcutLatches.copyHeld
                     : code == ShortcutPaste   ? &shortcutLatches.pasteHeld
                                               : nullptr;
    if (latch == nullptr || *latch) return;
    // An unbound chord latches too, so that its warning goes once per press
    // however many times the key events and the check report the chord.
    *latch = 1;
    if (inputBindings.keyTable[code] == 0) {
        appendStartupLog("WARN: clipboard shortcut not mapped by keyboard microcode");
        return;
    }
    pushInputAction(inputBindings.keyTable[code], code, 0, 0);
    appendStartupLog(code == ShortcutSelectAll ? "Input shortcut dispatched: Select All"
                     : code == ShortcutCopy    ? "Input shortcut dispatched: Copy"
                                               : "Input shortcut dispatched: Paste");
}

void pollShortcutKeysWin32() {
    if (!platformForegroundWindowIsOurs()) {
        clearShortcutLatches();
        forgetChordKeys();
        return;
    }
    const bool ctrl = platformAsyncKeyDown(AsyncKeyCtrl);
    const bool shift = platformAsyncKeyDown(AsyncKeyShift);
    const bool insert = heldAsynchronously(ChordKeyInsert);
    bool held[3] = {ctrl && heldAsynchronously(ChordKeyA),
                    ctrl && (heldAsynchronously(ChordKeyC) || insert),
                    (ctrl && heldAsynchronously(ChordKeyV)) || (!ctrl && shift && insert)};
    bool pressed[3] = {};
    for (ChordKeyState& k : chordKeys) {
        if (k.heldChord != 0) held[shortcutSlotOf(k.heldChord)] = true;
        if (k.pendingChord != 0) pressed[shortcutSlotOf(k.pendingChord)] = true;
        k.pendingChord = 0;
    }
    for (int slot = 0; slot < 3; ++slot)
        followChord(slot, held[slot], pressed[slot]);
}
