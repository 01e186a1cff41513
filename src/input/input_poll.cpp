#include "input/input_poll.h"

#include "core/game_state.h"
#include "core/startup_log.h"
#include "graphics/presentation_backend.h"
#include "input/input_bindings.h"
#include "input/input_dispatch.h"
#include "input/input_queue.h"
#include "platform/async_keys.h"
#include "platform/framebuffer_window.h"

PointerSnapshot pointerSnapshot;

namespace {
// Held Ctrl and Shift as the framebuffer window's key events report them.
bool leftCtrlDown, rightCtrlDown, leftShiftDown, rightShiftDown;
// Select All, Copy and Paste as the last asynchronous key reading saw them.
bool asyncChordHeld[3];
// A, C, V and Insert between a press and a release seen as key events. The
// asynchronous state alone can keep a key down for good: Shift and keypad 0
// with Num Lock on go down as Insert and come up as keypad 0, and then every
// lone Shift or Ctrl would make a chord of that Insert.
bool chordKeyDown[4];

void forgetAsyncChords() {
    asyncChordHeld[0] = asyncChordHeld[1] = asyncChordHeld[2] = false;
    chordKeyDown[0] = chordKeyDown[1] = chordKeyDown[2] = chordKeyDown[3] = false;
}

constexpr int ScanEscape = 1, ScanBackspace = 14, ScanEnter = 28, ScanLeftCtrl = 29, ScanA = 30,
              ScanLeftShift = 42, ScanC = 46, ScanV = 47, ScanRightShift = 54, ScanInsert = 82,
              ScanRightCtrl = 157;

void pushIfBound(uint8_t code, int32_t arg, int32_t x, int32_t y) {
    if (code != 0) pushInputAction(code, arg, x, y);
}

void loseFocus() {
    pointerSnapshot.valid = 0;
    pointerSnapshot.buttons = 0;
    liveGame.outputDragging = 0;
    liveGame.inputDragging = 0;
    liveGame.menuOpen = 0;
    liveGame.menuHover = -1;
    clearShortcutLatches();
    forgetAsyncChords();
}

void handleNativeEvent(const NativeInputEvent& e) {
    const InputBindings& b = inputBindings;
    switch (e.kind) {
    case EventChar:
        if (e.code == ShortcutSelectAll || e.code == ShortcutCopy || e.code == ShortcutPaste)
            dispatchClipboardShortcut(e.code);
        else if (e.code >= 0 && e.code <= 255)
            pushIfBound(b.keyTable[e.code], e.code, 0, 0);
        break;
    case EventNavKey:
        if (e.code >= 0 && e.code <= 255) pushIfBound(b.extTable[e.code], e.x, 0, 0);
        break;
    case EventButtonDown:
    case EventButtonUp: {
        int index = mouseButtonIndex(e.code);
        if (index < 0) break;
        const uint8_t* table = e.kind == EventButtonDown ? b.mouseDown : b.mouseRelease;
        pushIfBound(table[index], e.code, e.x, e.y);
        break;
    }
    case EventWheel:
        if (e.code > 0)
            pushIfBound(b.wheelUp, e.code, 0, 0);
        else if (e.code < 0)
            pushIfBound(b.wheelDown, -e.code, 0, 0);
        break;
    case EventPointerMove:
        pushIfBound(b.mouseMove, 0, e.x, e.y);
        break;
    case EventFocus:
        if (e.code == 0) loseFocus();
        break;
    case EventQuit:
        quitRequested = 1;
        break;
    case EventShortcutUp:
        releaseShortcutLatch(e.code);
        break;
    default:
        break;
    }
}

bool shiftHeldAnyway() {
    return leftShiftDown || rightShiftDown || isFramebufferKeyHeld(ScanLeftShift) ||
           isFramebufferKeyHeld(ScanRightShift);
}

bool isNavigationScan(int s) {
    return s == 71 || s == 72 || s == 73 || s == 75 || s == 77 || s == 79 || s == 80 || s == 81 ||
           s == 83;
}

void plainKey(int s, int c) {
    const InputBindings& b = inputBindings;
    // The keypad shares its scan codes with the navigation keys. With Num Lock
    // on its keys carry their digit or point and type it; a navigation key
    // carries no character and never types, even when unbound.
    const bool typed = c >= 32 && c <= 126;
    if (isNavigationScan(s) && !typed) {
        if (b.extTable[s] != 0)
            pushInputAction(b.extTable[s], (leftShiftDown || rightShiftDown) ? 1 : 0, 0, 0);
        return;
    }
    if (c >= 1 && c <= 255 && b.keyTable[c] != 0) {
        pushInputAction(b.keyTable[c], c, 0, 0);
        return;
    }
    if (s == ScanEnter)
        pushIfBound(b.keyTable[13], 13, 0, 0);
    else if (s == ScanBackspace)
        pushIfBound(b.keyTable[8], 8, 0, 0);
    else if (s == ScanEscape)
        pushIfBound(b.keyTable[27], 27, 0, 0);
}

void insertRule(bool ctrl, int chord, int s, int c) {
    if (ctrl)
        dispatchClipboardShortcut(ShortcutCopy);
    else if (shiftHeldAnyway())
        dispatchClipboardShortcut(ShortcutPaste);
    else if (chord != 0)
        dispatchClipboardShortcut(chord);
    else
        plainKey(s, c);
}

int chordOfScan(int s, int fallback) {
    if (s == ScanA) return ShortcutSelectAll;
    if (s == ScanC) return ShortcutCopy;
    if (s == ScanV) return ShortcutPaste;
    return fallback;
}

int chordKeyIndex(int32_t s) {
    return s == ScanA ? 0 : s == ScanC ? 1 : s == ScanV ? 2 : s == ScanInsert ? 3 : -1;
}

bool asyncChordKeyDown(AsyncKey key, int scan) {
    return chordKeyDown[chordKeyIndex(scan)] && platformAsyncKeyDown(key);
}

void handleKeyEvent(int kind, int s, int c) {
    noteChordKeyEvent(s, true);
    if (s == ScanLeftCtrl) leftCtrlDown = true;
    if (s == ScanRightCtrl) rightCtrlDown = true;
    if (s == ScanLeftShift) leftShiftDown = true;
    if (s == ScanRightShift) rightShiftDown = true;
    const bool ctrl = leftCtrlDown || rightCtrlDown || isFramebufferKeyHeld(ScanLeftCtrl) ||
                      isFramebufferKeyHeld(ScanRightCtrl);
    if (kind == WindowKeyRepeat) {
        if (!ctrl) plainKey(s, c);
        return;
    }
    if (c == ShortcutSelectAll || c == ShortcutCopy || c == ShortcutPaste) {
        if (s == ScanInsert)
            insertRule(ctrl, c, s, c);
        else if (!ctrl)
            dispatchClipboardShortcut(c);
        else
            dispatchClipboardShortcut(chordOfScan(s, c));
    } else if (s == ScanInsert) {
        insertRule(ctrl, 0, s, c);
    } else if (!ctrl) {
        plainKey(s, c);
    } else {
        int chord = chordOfScan(s, 0);
        if (chord != 0) dispatchClipboardShortcut(chord);
    }
}

void handleKeyRelease(int s) {
    noteChordKeyEvent(s, false);
    switch (s) {
    case ScanLeftCtrl:
        leftCtrlDown = false;
        break;
    case ScanRightCtrl:
        rightCtrlDown = false;
        break;
    case ScanLeftShift:
        leftShiftDown = false;
        break;
    case ScanRightShift:
        rightShiftDown = false;
        break;
    case ScanA:
        shortcutLatches.selectAllHeld = 0;
        break;
    case ScanC:
        shortcutLatches.copyHeld = 0;
        break;
    case ScanV:
        shortcutLatches.pasteHeld = 0;
        break;
    case ScanInsert:
        shortcutLatches.copyHeld = 0;
        shortcutLatches.pasteHeld = 0;
        break;
    default:
        break;
    }
}

void readMouse() {
    const InputBindings& b = inputBindings;
    int32_t x, y, wheel, buttons;
    if (getFramebufferMouseState(x, y, wheel, buttons) != 0) {
        pointerSnapshot.valid = 0;
        return;
    }
    PointerSnapshot& p = pointerSnapshot;
    if (!p.valid) {
        p = PointerSnapshot{1, x, y, wheel, buttons};
        return;
    }
    if (x != p.x || y != p.y) pushIfBound(b.mouseMove, 0, x, y);
    for (int index = 0; index < 3; ++index) {
        int bit = 1 << index;
        if ((buttons & bit) && !(p.buttons & bit)) pushIfBound(b.mouseDown[index], bit, x, y);
    }
    for (int index = 0; index < 3; ++index) {
        int bit = 1 << index;
        if (!(buttons & bit) && (p.buttons & bit)) pushIfBound(b.mouseRelease[index], bit, x, y);
    }
    // The running count may wrap; the difference is what was turned since the last reading.
    int64_t turned = static_cast<int64_t>(wheel) - p.wheel;
    if (turned > 0)
        pushIfBound(b.wheelUp, static_cast<int32_t>(turned), 0, 0);
    else if (turned < 0)
        pushIfBound(b.wheelDown, static_cast<int32_t>(-turned), 0, 0);
    p = PointerSnapshot{1, x, y, wheel, buttons};
}

// The asynchronous key state can lag the key events by tens of milliseconds
// (Wine caches it), so only its own changes count: a chord it newly sees held
// is dispatched, one it newly sees released frees the latch. Acting on every
// reading would free a latch that a key event had just set, or dispatch again
// after the release event, and so paste twice.
void followAsyncChord(int slot, bool held, int32_t code, int32_t& latch) {
    if (held && !asyncChordHeld[slot])
        dispatchClipboardShortcut(code);
    else if (!held && asyncChordHeld[slot])
        latch = 0;
    asyncChordHeld[slot] = held;
}

void pollFramebufferWindow() {
    FramebufferWindowEvent e;
    while (nextFramebufferWindowEvent(e)) {
        switch (e.kind) {
        case WindowCloseRequest:
            quitRequested = 1;
            return;
        case WindowFocusLost:
            loseFocus();
            leftCtrlDown = rightCtrlDown = leftShiftDown = rightShiftDown = false;
            break;
        case WindowKeyRelease:
            handleKeyRelease(e.scanCode);
            break;
        case WindowKeyPress:
        case WindowKeyRepeat:
            handleKeyEvent(e.kind, e.scanCode, e.charCode);
            break;
        default:
            break;
        }
    }
    pollShortcutKeysWin32();
    for (std::string key = readFramebufferKey(); !key.empty(); key = readFramebufferKey()) {
        if (key.size() >= 2 && static_cast<unsigned char>(key[0]) == 255 && key.back() == 'k') {
            quitRequested = 1;
            return;
        }
    }
    readMouse();
}
} // namespace

void resetInputPollState() {
    pointerSnapshot.valid = 0;
    forgetAsyncChords();
    leftCtrlDown = rightCtrlDown = leftShiftDown = rightShiftDown = false;
}

void pollInput() {
    if (hasNativeInputEvents()) {
        NativeInputEvent e{};
        while (pollNativeInputEvent(e)) {
            handleNativeEvent(e);
            e = NativeInputEvent{};
        }
        pollShortcutKeysWin32();
        return;
    }
    pollFramebufferWindow();
}

void noteChordKeyEvent(int32_t scanCode, bool down) {
    const int index = chordKeyIndex(scanCode);
    if (index >= 0) chordKeyDown[index] = down;
}

void dispatchClipboardShortcut(int32_t code) {
    int32_t* latch = code == ShortcutSelectAll ? &shortcutLatches.selectAllHeld
                     : code == ShortcutCopy    ? &shortcutLatches.copyHeld
                     : code == ShortcutPaste   ? &shortcutLatches.pasteHeld
                                               : nullptr;
    if (latch == nullptr || *latch) return;
    if (inputBindings.keyTable[code] == 0) {
        appendStartupLog("WARN: clipboard shortcut not mapped by keyboard microcode");
        return;
    }
    *latch = 1;
    pushInputAction(inputBindings.keyTable[code], code, 0, 0);
    appendStartupLog(code == ShortcutSelectAll ? "Input shortcut dispatched: Select All"
                     : code == ShortcutCopy    ? "Input shortcut dispatched: Copy"
                                               : "Input shortcut dispatched: Paste");
}

void pollShortcutKeysWin32() {
    if (!platformForegroundWindowIsOurs()) {
        clearShortcutLatches();
        forgetAsyncChords();
        return;
    }
    const bool ctrl = platformAsyncKeyDown(AsyncKeyCtrl);
    const bool shift = platformAsyncKeyDown(AsyncKeyShift);
    const bool insert = asyncChordKeyDown(AsyncKeyInsert, ScanInsert);
    followAsyncChord(0, ctrl && asyncChordKeyDown(AsyncKeyA, ScanA), ShortcutSelectAll,
                     shortcutLatches.selectAllHeld);
    followAsyncChord(1, ctrl && (asyncChordKeyDown(AsyncKeyC, ScanC) || insert), ShortcutCopy,
                     shortcutLatches.copyHeld);
    followAsyncChord(2, (ctrl && asyncChordKeyDown(AsyncKeyV, ScanV)) || (!ctrl && shift && insert),
                     ShortcutPaste, shortcutLatches.pasteHeld);
}
