#include "input/shortcut_keys.h"

#include "core/startup_log.h"
#include "input/input_bindings.h"
#include "input/input_queue.h"
#include "platform/async_keys.h"

namespace {
// Each chord key between a press and a release seen as key events.
bool chordKeyDown[4];
// Select All, Copy and Paste as the last check saw them.
bool chordHeld[3];

constexpr AsyncKey asyncKeyOf[4] = {AsyncKeyA, AsyncKeyC, AsyncKeyV, AsyncKeyInsert};

bool heldAsynchronously(ChordKey key) {
    return chordKeyDown[key] && platformAsyncKeyDown(asyncKeyOf[key]);
}

// The asynchronous key state can lag the key events by tens of milliseconds
// (Wine caches it), so only its own changes count: a chord it newly sees held
// is dispatched, one it newly sees released frees the latch. Acting on every
// reading would free a latch that a key event had just set, or dispatch again
// after the release event, and so paste twice.
void followChord(int slot, bool held) {
    const int32_t code = ShortcutOfSlot[slot];
    if (held && !chordHeld[slot])
        dispatchClipboardShortcut(code);
    else if (!held && chordHeld[slot])
        releaseShortcutLatch(code);
    chordHeld[slot] = held;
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

void noteChordKeyDown(ChordKey key) {
    if (key >= ChordKeyA && key <= ChordKeyInsert) chordKeyDown[key] = true;
}

void noteChordKeyUp(ChordKey key) {
    if (key >= ChordKeyA && key <= ChordKeyInsert) chordKeyDown[key] = false;
}

void forgetChordKeys() {
    for (bool& down : chordKeyDown)
        down = false;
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
    const bool held[3] = {ctrl && heldAsynchronously(ChordKeyA),
                          ctrl && (heldAsynchronously(ChordKeyC) || insert),
                          (ctrl && heldAsynchronously(ChordKeyV)) || (!ctrl && shift && insert)};
    for (int slot = 0; slot < 3; ++slot)
        followChord(slot, held[slot]);
}
