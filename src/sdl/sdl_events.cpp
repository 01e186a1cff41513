// SDL's event queue turned into native input events: the clipboard chords as
// shortcut characters, navigation keys as PC scan codes, typed text one
// printable byte per call.
#include "graphics/graphics_backend_state.h"
#include "graphics/presentation_backend.h"
#include "input/input_queue.h"
#include "input/shortcut_keys.h"
#include "sdl/sdl_binding.h"

#include <algorithm>
#include <cstdint>

namespace {
bool shiftHeld(const SDL_KeyboardEvent& key) {
    return (key.keysym.mod & KMOD_SHIFT) != 0;
}

bool ctrlModifier(const SDL_KeyboardEvent& key) {
    return (key.keysym.mod & KMOD_CTRL) != 0;
}

bool deliverChar(NativeInputEvent& event, int32_t code, int32_t x = 0) {
    event.kind = EventChar;
    event.code = code;
    event.x = x;
    return true;
}

bool deliverPendingByte(NativeInputEvent& event) {
    const unsigned char byte = static_cast<unsigned char>(sdlApi.pendingText.front());
    sdlApi.pendingText.erase(0, 1);
    return deliverChar(event, byte);
}

// The PC set-1 scan code that the keyboard microcode's EXT bindings use; 0 for none.
int32_t navigationScanCode(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_HOME:
        return 71;
    case SDLK_UP:
        return 72;
    case SDLK_PAGEUP:
        return 73;
    case SDLK_LEFT:
        return 75;
    case SDLK_RIGHT:
        return 77;
    case SDLK_END:
        return 79;
    case SDLK_DOWN:
        return 80;
    case SDLK_PAGEDOWN:
        return 81;
    case SDLK_DELETE:
        return 83;
    default:
        return 0;
    }
}

// Special and navigation keys, by key code; repeats included.
bool translateKeyCode(const SDL_KeyboardEvent& key, NativeInputEvent& event) {
    const int32_t shift = shiftHeld(key) ? 1 : 0;
    const SDL_Keycode sym = key.keysym.sym;
    if (sym == SDLK_BACKSPACE || sym == SDLK_TAB || sym == SDLK_RETURN || sym == SDLK_ESCAPE)
        return deliverChar(event, sym, shift);
    const int32_t scan = navigationScanCode(sym);
    if (scan == 0) return false;
    event.kind = EventNavKey;
    event.code = scan;
    event.x = shift;
    return true;
}

// The clipboard chord keys: SDL gives the key's place, which the shortcuts of
// keys with other labels go by, as the scan code, and the key's label, which
// the asynchronous chord check reads, as the key code.
struct ChordKeyCodes {
    SDL_Scancode scan;
    SDL_Keycode sym;
    ChordKey key;
    int32_t shortcut; // the chord of the place with Ctrl; 0 for Insert, which goes by Shift too
};
constexpr ChordKeyCodes chordKeys[] = {
    {SDL_SCANCODE_A, SDLK_a, ChordKeyA, ShortcutSelectAll},
    {SDL_SCANCODE_C, SDLK_c, ChordKeyC, ShortcutCopy},
    {SDL_SCANCODE_V, SDLK_v, ChordKeyV, ShortcutPaste},
    {SDL_SCANCODE_INSERT, SDLK_INSERT, ChordKeyInsert, 0},
};

// The chord of a key's place; 0 for none.
int32_t shortcutOfScanCode(SDL_Scancode scan) {
    for (const ChordKeyCodes& k : chordKeys)
        if (k.scan == scan) return k.shortcut;
    return 0;
}

// The chord key with this label; nullptr for other keys.
const ChordKeyCodes* chordKeyOfSym(SDL_Keycode sym) {
    for (const ChordKeyCodes& k : chordKeys)
        if (k.sym == sym) return &k;
    return nullptr;
}

// The chord key of a press or release for the shortcuts: Insert by its scan
// code (the keypad's 0 arrives here as Insert where it is one), the letters
// by their labels.
ChordKey shortcutKeyOf(const SDL_KeyboardEvent& key) {
    if (key.keysym.scancode == SDL_SCANCODE_INSERT) return ChordKeyInsert;
    const ChordKeyCodes* k = chordKeyOfSym(key.keysym.sym);
    return k && k->key != ChordKeyInsert ? k->key : ChordKeyNone;
}

// The chord a press makes; 0 for none.
int32_t chordOfKeyEvent(const SDL_KeyboardEvent& key, bool ctrl) {
    return chordOfKeyPress(shortcutKeyOf(key), shortcutOfScanCode(key.keysym.scancode), ctrl,
                           shiftHeld(key));
}

// The keypad means what it means in the Software program: Enter is Enter, and
// with Num Lock off the digit keys and the point are the navigation keys, 0 is
// Insert. With Num Lock on Shift gives them that meaning too, and Ctrl with 0
// is Ctrl+Insert; otherwise the key itself is nothing and its digit arrives as
// text. Keypad 0 always comes up as Insert, since Windows may send the press
// of one key and the release of the other.
struct KeypadKey {
    SDL_Scancode keypad, scan;
    SDL_Keycode sym;
};
constexpr KeypadKey keypadNavigation[] = {
    {SDL_SCANCODE_KP_7, SDL_SCANCODE_HOME, SDLK_HOME},
    {SDL_SCANCODE_KP_8, SDL_SCANCODE_UP, SDLK_UP},
    {SDL_SCANCODE_KP_9, SDL_SCANCODE_PAGEUP, SDLK_PAGEUP},
    {SDL_SCANCODE_KP_4, SDL_SCANCODE_LEFT, SDLK_LEFT},
    {SDL_SCANCODE_KP_6, SDL_SCANCODE_RIGHT, SDLK_RIGHT},
    {SDL_SCANCODE_KP_1, SDL_SCANCODE_END, SDLK_END},
    {SDL_SCANCODE_KP_2, SDL_SCANCODE_DOWN, SDLK_DOWN},
    {SDL_SCANCODE_KP_3, SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN},
    {SDL_SCANCODE_KP_0, SDL_SCANCODE_INSERT, SDLK_INSERT},
    {SDL_SCANCODE_KP_PERIOD, SDL_SCANCODE_DELETE, SDLK_DELETE},
};

bool keypadIsNavigation(const SDL_KeyboardEvent& key, bool released) {
    if (!(key.keysym.mod & KMOD_NUM) || shiftHeld(key)) return true;
    return key.keysym.scancode == SDL_SCANCODE_KP_0 && (released || ctrlModifier(key));
}

SDL_KeyboardEvent keypadAsMainKey(SDL_KeyboardEvent key, bool released) {
    if (key.keysym.scancode == SDL_SCANCODE_KP_ENTER) {
        key.keysym.scancode = SDL_SCANCODE_RETURN;
        key.keysym.sym = SDLK_RETURN;
        return key;
    }
    if (!keypadIsNavigation(key, released)) return key;
    for (const KeypadKey& k : keypadNavigation) {
        if (k.keypad != key.keysym.scancode) continue;
        key.keysym.scancode = k.scan;
        key.keysym.sym = k.sym;
        break;
    }
    return key;
}

bool ctrlHeld(const SDL_KeyboardEvent& key) {
    return sdlApi.leftCtrl || sdlApi.rightCtrl || ctrlModifier(key);
}

// Keypad 0 is Insert to the system without Num Lock, and with Shift, which
// undoes Num Lock; with Ctrl alone it stays keypad 0.
bool keypadZeroIsInsert(const SDL_KeyboardEvent& key) {
    return key.keysym.scancode == SDL_SCANCODE_KP_0 &&
           (!(key.keysym.mod & KMOD_NUM) || shiftHeld(key));
}

// Tells the asynchronous chord check of a chord key's press or repeat, by its label.
void noteChordKeyPress(const SDL_KeyboardEvent& pressed) {
    const ChordKeyCodes* k = chordKeyOfSym(pressed.keysym.sym);
    if (!k && keypadZeroIsInsert(pressed)) k = chordKeyOfSym(SDLK_INSERT);
    if (k) noteChordKeyDown(k->key);
}

bool translateKeyPress(const SDL_KeyboardEvent& pressed, NativeInputEvent& event) {
    SdlApi& s = sdlApi;
    const SDL_KeyboardEvent key = keypadAsMainKey(pressed, false);
    const SDL_Scancode scan = key.keysym.scancode;
    if (scan == SDL_SCANCODE_LCTRL) s.leftCtrl = true;
    if (scan == SDL_SCANCODE_RCTRL) s.rightCtrl = true;
    s.ctrlActive = ctrlHeld(key);
    // Shortcuts go on the first press only.
    const int32_t chord = key.repeat == 0 ? chordOfKeyEvent(key, s.ctrlActive) : 0;
    if (chord != 0) return deliverChar(event, chord);
    return translateKeyCode(key, event);
}

bool translateKeyDown(const SDL_KeyboardEvent& pressed, NativeInputEvent& event) {
    noteChordKeyPress(pressed);
    return translateKeyPress(pressed, event);
}

bool deliverShortcutUp(NativeInputEvent& event, int32_t code) {
    event.kind = EventShortcutUp;
    event.code = code;
    return true;
}

bool translateKeyUp(const SDL_KeyboardEvent& released, NativeInputEvent& event) {
    SdlApi& s = sdlApi;
    const SDL_KeyboardEvent key = keypadAsMainKey(released, true);
    const SDL_Scancode scan = key.keysym.scancode;
    if (const ChordKeyCodes* k = chordKeyOfSym(released.keysym.sym)) noteChordKeyUp(k->key);
    // Shift with keypad 0 goes down as Insert and may come up as keypad 0.
    if (scan == SDL_SCANCODE_INSERT) noteChordKeyUp(ChordKeyInsert);
    if (scan == SDL_SCANCODE_LCTRL || scan == SDL_SCANCODE_RCTRL) {
        if (scan == SDL_SCANCODE_LCTRL)
            s.leftCtrl = false;
        else
            s.rightCtrl = false;
        s.ctrlActive = s.leftCtrl || s.rightCtrl || ctrlModifier(key);
        return s.ctrlActive ? false : deliverShortcutUp(event, 0);
    }
    s.ctrlActive = s.leftCtrl || s.rightCtrl || ctrlModifier(key);
    // Releases count whether or not Ctrl is held, so a latch never sticks.
    if (scan == SDL_SCANCODE_INSERT) return deliverShortcutUp(event, 0);
    // The chord that the key's press makes with Ctrl.
    const int32_t chord = chordOfKeyEvent(key, true);
    return chord != 0 && deliverShortcutUp(event, chord);
}

bool translateText(const SDL_TextInputEvent& text, NativeInputEvent& event) {
    // Text typed with Ctrl held (AltGr combinations included) is dropped.
    if (sdlApi.ctrlActive) return false;
    sdlApi.pendingText.clear();
    for (size_t i = 0; i < sizeof(text.text) && text.text[i] != '\0'; ++i) {
        const unsigned char byte = static_cast<unsigned char>(text.text[i]);
        // UTF-8 sequences are all bytes of 128 or more, so they drop out here.
        if (byte >= 32 && byte <= 126) sdlApi.pendingText.push_back(static_cast<char>(byte));
    }
    if (sdlApi.pendingText.empty()) return false;
    return deliverPendingByte(event);
}

// MouseButton bits of the left, middle and right buttons; 0 for the others.
int32_t mouseButtonBit(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return ButtonLeft;
    case SDL_BUTTON_RIGHT:
        return ButtonRight;
    case SDL_BUTTON_MIDDLE:
        return ButtonMiddle;
    default:
        return 0;
    }
}

bool translateButton(const SDL_MouseButtonEvent& button, int32_t kind, NativeInputEvent& event) {
    const int32_t bit = mouseButtonBit(button.button);
    if (bit == 0) return false;
    event.kind = kind;
    event.code = bit;
    event.x = button.x;
    event.y = button.y;
    return true;
}

bool translateWheel(const SDL_MouseWheelEvent& wheel, NativeInputEvent& event) {
    int64_t steps = wheel.y;
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
    if (steps == 0) return false; // a horizontal wheel only
    event.kind = EventWheel;
    // Within what can be negated in 32 bits, both here and where it is read.
    event.code = static_cast<int32_t>(std::clamp<int64_t>(steps, -INT32_MAX, INT32_MAX));
    return true;
}

bool translateWindowEvent(const SDL_WindowEvent& window, NativeInputEvent& event) {
    switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        event.kind = EventFocus;
        event.code = 1;
        return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        sdlApi.leftCtrl = sdlApi.rightCtrl = sdlApi.ctrlActive = false;
        sdlApi.pendingText.clear();
        event.kind = EventFocus;
        event.code = 0;
        return true;
    case SDL_WINDOWEVENT_CLOSE:
        event.kind = EventQuit;
        return true;
    default:
        return false;
    }
}

bool translateEvent(const SDL_Event& e, NativeInputEvent& event) {
    switch (e.type) {
    case SDL_QUIT:
        event.kind = EventQuit;
        return true;
    case SDL_WINDOWEVENT:
        return translateWindowEvent(e.window, event);
    case SDL_KEYDOWN:
        return translateKeyDown(e.key, event);
    case SDL_KEYUP:
        return translateKeyUp(e.key, event);
    case SDL_TEXTINPUT:
        return translateText(e.text, event);
    case SDL_MOUSEMOTION:
        event.kind = EventPointerMove;
        event.x = e.motion.x;
        event.y = e.motion.y;
        return true;
    case SDL_MOUSEBUTTONDOWN:
        return translateButton(e.button, EventButtonDown, event);
    case SDL_MOUSEBUTTONUP:
        return translateButton(e.button, EventButtonUp, event);
    case SDL_MOUSEWHEEL:
        return translateWheel(e.wheel, event);
    default:
        return false;
    }
}

} // namespace

bool hasNativeInputEvents() {
    return true;
}

bool pollNativeInputEvent(NativeInputEvent& event) {
    if (!graphics.opened) return false;
    event = NativeInputEvent{};
    // Waiting bytes go first, so SDL's queue is not read while text is pending.
    SdlApi& s = sdlApi;
    if (!s.pendingText.empty()) {
        ++s.passEvents;
        return deliverPendingByte(event);
    }
    SDL_Event e;
    while (s.passEvents < SdlPassEventLimit) {
        if (s.SDL_PollEvent(&e) == 0) {
            // The end of a poll cycle: only one that gave nothing means that
            // nothing more is waiting.
            if (s.cycleEvents == 0) break;
            s.cycleEvents = 0;
            continue;
        }
        ++s.cycleEvents;
        ++s.passEvents;
        if (translateEvent(e, event)) return true;
        event = NativeInputEvent{};
    }
    s.passEvents = 0;
    return false;
}
