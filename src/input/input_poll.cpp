#include "input/input_poll.h"

#include "core/game_state.h"
#include "core/startup_log.h"
#include "graphics/presentation_backend.h"
#include "input/input_bindings.h"
#include "input/input_dispatch.h"
#include "input/input_queue.h"
#include "input/shortcut_keys.h"
#include "platform/framebuffer_window.h"

PointerSnapshot pointerSnapshot;

namespace {
// Held Ctrl and Shift as the framebuffer window's key events report them.
bool leftCtrlDown, rightCtrlDown, leftShiftDown, rightShiftDown;
// The scan code of the key whose press dispatched each chord (Select All, Copy,
// Paste); its release frees the latch. On AZERTY Ctrl with the key labelled A
// selects all by its character, from scan code 16, not from A's 30.
int32_t chordMaker[3];

void forgetChordMakers() {
    chordMaker[0] = chordMaker[1] = chordMaker[2] = 0;
}

constexpr int ScanEscape = 1, ScanBackspace = 14, ScanEnter = 28, ScanLeftCtrl = 29, ScanA = 30,
              ScanLeftShift = 42, ScanC = 46, ScanV = 47, ScanRightShift = 54, ScanInsert = 82,
              ScanRightCtrl = 157;
// Windows' virtual-key codes of the chord keys.
constexpr int32_t VirtualKeyInsert = 0x2D;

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
    forgetChordKeys();
    forgetChordMakers();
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

// The chord key of a virtual key, by its label. Keypad 0 shares Insert's scan
// code but is Insert only when the system calls it so.
ChordKey chordKeyOf(int32_t virtualKey) {
    switch (virtualKey) {
    case 'A':
        return ChordKeyA;
    case 'C':
        return ChordKeyC;
    case 'V':
        return ChordKeyV;
    case VirtualKeyInsert:
        return ChordKeyInsert;
    default:
        return ChordKeyNone;
    }
}

// The chord a key press makes; 0 for none. Insert's rules go by its scan code,
// which keypad 0 shares. A chord's control character makes that chord where the
// key makes none itself, as when Ctrl is not seen held.
int32_t chordOfPress(int s, int c, int32_t virtualKey, bool ctrl) {
    const ChordKey label = s == ScanInsert ? ChordKeyInsert : chordKeyOf(virtualKey);
    const int32_t atPlace = s == ScanA   ? ShortcutSelectAll
                            : s == ScanC ? ShortcutCopy
                            : s == ScanV ? ShortcutPaste
                                         : 0;
    const int32_t chord = chordOfKeyPress(label, atPlace, ctrl, shiftHeldAnyway());
    if (chord == 0 && shortcutSlotOf(c) >= 0) return c;
    return chord;
}

void handleKeyEvent(const FramebufferWindowEvent& e) {
    const int s = e.scanCode, c = e.charCode;
    if (s == ScanLeftCtrl) leftCtrlDown = true;
    if (s == ScanRightCtrl) rightCtrlDown = true;
    if (s == ScanLeftShift) leftShiftDown = true;
    if (s == ScanRightShift) rightShiftDown = true;
    const bool ctrl = leftCtrlDown || rightCtrlDown || isFramebufferKeyHeld(ScanLeftCtrl) ||
                      isFramebufferKeyHeld(ScanRightCtrl);
    const bool repeat = e.kind == WindowKeyRepeat;
    const int32_t chord = repeat ? 0 : chordOfPress(s, c, e.virtualKey, ctrl);
    if (chord != 0) {
        dispatchClipboardShortcut(chord);
        chordMaker[shortcutSlotOf(chord)] = s;
    } else if (!ctrl) {
        plainKey(s, c);
    }
    noteChordKeyDown(chordKeyOf(e.virtualKey));
}

void handleKeyRelease(const FramebufferWindowEvent& e) {
    const int s = e.scanCode;
    noteChordKeyUp(chordKeyOf(e.virtualKey));
    // Shift with keypad 0 goes down as Insert and may come up as keypad 0.
    if (s == ScanInsert) noteChordKeyUp(ChordKeyInsert);
    for (int slot = 0; slot < 3; ++slot) {
        if (s == 0 || chordMaker[slot] != s) continue;
        releaseShortcutLatch(ShortcutOfSlot[slot]);
        chordMaker[slot] = 0;
    }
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
            handleKeyRelease(e);
            break;
        case WindowKeyPress:
        case WindowKeyRepeat:
            handleKeyEvent(e);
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
    forgetChordKeys();
    forgetChordMakers();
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
