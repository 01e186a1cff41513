// The clipboard chords' keys on a few keyboard layouts as Windows reports
// them: the PC scan code (where the key sits) and the virtual key (its label).
// Both input paths run every chord of every layout.
#pragma once

#include "input/input_queue.h"
#include "platform/async_keys.h"

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

constexpr int32_t VirtualKeyShift = 0x10, VirtualKeyCtrl = 0x11, VirtualKeyInsert = 0x2D,
                  VirtualKeyNumpad0 = 0x60;

struct LayoutKey {
    int32_t scanCode;
    int32_t virtualKey;
};

struct KeyboardLayout {
    const char* name;
    LayoutKey a, c, v, insert; // the keys labelled A, C, V and Insert
    LayoutKey atA, atC, atV;   // the keys where QWERTY has A, C and V (30, 46, 47)
};

inline void PrintTo(const KeyboardLayout& layout, std::ostream* out) {
    *out << layout.name;
}

// On AZERTY A and Q swap places; Windows' Dvorak moves C and V as well. On
// Turkish F C and V sit at each other's QWERTY places, and Workman puts C where
// QWERTY has V. (Wine's own tables for Dvorak and Turkish F differ from
// Windows', so only these tests show those layouts.)
// clang-format off
inline const KeyboardLayout keyboardLayouts[] = {
    //             A          C          V          Insert                  at A       at C       at V
    {"QWERTY",     {30, 'A'}, {46, 'C'}, {47, 'V'}, {82, VirtualKeyInsert}, {30, 'A'}, {46, 'C'}, {47, 'V'}},
    {"AZERTY",     {16, 'A'}, {46, 'C'}, {47, 'V'}, {82, VirtualKeyInsert}, {30, 'Q'}, {46, 'C'}, {47, 'V'}},
    {"Dvorak",     {30, 'A'}, {23, 'C'}, {52, 'V'}, {82, VirtualKeyInsert}, {30, 'A'}, {46, 'J'}, {47, 'K'}},
    {"TurkishF",   {33, 'A'}, {47, 'C'}, {46, 'V'}, {82, VirtualKeyInsert}, {30, 'U'}, {46, 'V'}, {47, 'C'}},
    {"Workman",    {30, 'A'}, {47, 'C'}, {48, 'V'}, {82, VirtualKeyInsert}, {30, 'A'}, {46, 'M'}, {47, 'C'}},
};
// clang-format on

struct LayoutChord {
    const char* name;
    LayoutKey key;
    bool shift;   // held in place of Ctrl
    int32_t code; // the ShortcutCode it makes
};

// The chord that Ctrl makes with a key at the QWERTY place of `place`'s
// chord: a letter A, C or V makes its own wherever it sits.
inline int32_t chordAtPlace(LayoutKey key, int32_t place) {
    switch (key.virtualKey) {
    case 'A':
        return ShortcutSelectAll;
    case 'C':
        return ShortcutCopy;
    case 'V':
        return ShortcutPaste;
    default:
        return place;
    }
}

// Every chord makes its shortcut once per press: by the labels of its keys,
// and by the QWERTY places of A, C and V for keys with other labels.
inline std::vector<LayoutChord> layoutChords(const KeyboardLayout& l) {
    return {
        {"Ctrl + the key labelled A", l.a, false, ShortcutSelectAll},
        {"Ctrl + the key labelled C", l.c, false, ShortcutCopy},
        {"Ctrl + the key labelled V", l.v, false, ShortcutPaste},
        {"Ctrl+Insert", l.insert, false, ShortcutCopy},
        {"Shift+Insert", l.insert, true, ShortcutPaste},
        {"Ctrl + the key at A's QWERTY place", l.atA, false,
         chordAtPlace(l.atA, ShortcutSelectAll)},
        {"Ctrl + the key at C's QWERTY place", l.atC, false, chordAtPlace(l.atC, ShortcutCopy)},
        {"Ctrl + the key at V's QWERTY place", l.atV, false, chordAtPlace(l.atV, ShortcutPaste)},
    };
}

struct LabelledChordKey {
    LayoutKey key;
    int32_t code; // the ShortcutCode it makes with Ctrl
};

// The keys labelled A, C and V, which the asynchronous check reads.
inline std::vector<LabelledChordKey> labelledChordKeys(const KeyboardLayout& l) {
    return {{l.a, ShortcutSelectAll}, {l.c, ShortcutCopy}, {l.v, ShortcutPaste}};
}

// The asynchronous key state's name of a key, by its label; -1 for none.
inline int asyncKeyOfLabel(int32_t virtualKey) {
    switch (virtualKey) {
    case 'A':
        return AsyncKeyA;
    case 'C':
        return AsyncKeyC;
    case 'V':
        return AsyncKeyV;
    case VirtualKeyInsert:
        return AsyncKeyInsert;
    default:
        return -1;
    }
}

// The asynchronous key state with the key labelled so down, and Ctrl as given.
inline std::array<bool, 6> asyncKeysWith(LayoutKey key, bool ctrl) {
    std::array<bool, 6> keys{};
    keys[asyncKeyOfLabel(key.virtualKey)] = true;
    keys[AsyncKeyCtrl] = ctrl;
    return keys;
}

// How a press reaches the program beside the asynchronous key state: in step
// with it, so briefly that the state never shows the key down, or with the
// state a pass or two behind the events (as under Wine).
enum class ChordTiming { InStep, Brief, Late };
constexpr ChordTiming chordTimings[] = {ChordTiming::InStep, ChordTiming::Brief, ChordTiming::Late};

inline const char* timingName(ChordTiming t) {
    return t == ChordTiming::InStep ? "in step" : t == ChordTiming::Brief ? "brief" : "late";
}

// The asynchronous key state of each pass of one press, in AsyncKey order:
// the chord's modifier throughout, its key as the timing has it. The key goes
// down as an event in the first pass and up in the pass `releasePass`.
struct ChordPasses {
    std::vector<std::array<bool, 6>> keys;
    int releasePass;
};

inline ChordPasses chordPasses(const LayoutChord& chord, ChordTiming timing) {
    std::array<bool, 6> modifier{};
    modifier[chord.shift ? AsyncKeyShift : AsyncKeyCtrl] = true;
    std::array<bool, 6> withKey = modifier;
    const int key = asyncKeyOfLabel(chord.key.virtualKey);
    if (key >= 0) withKey[key] = true;
    switch (timing) {
    case ChordTiming::InStep:
        return {{withKey, modifier}, 1};
    case ChordTiming::Brief:
        return {{modifier}, 0};
    case ChordTiming::Late:
        return {{modifier, modifier, withKey, withKey, withKey, modifier}, 3};
    }
    return {};
}

// Names a case of the table for a failure message.
inline std::string describeChordCase(const LayoutChord& chord, ChordTiming timing,
                                     bool modifierEachTime) {
    return std::string(chord.name) + ", " + timingName(timing) +
           (modifierEachTime ? ", modifier pressed for each" : ", modifier held over both");
}

// An order in which Ctrl, Shift and Insert go down, one a pass, and how many
// times Shift+Insert pastes on the way: only where Ctrl comes last. Held
// together the three copy, once, whatever the order.
struct CtrlShiftInsertOrder {
    AsyncKey keys[3];
    int pastes;
};

inline constexpr CtrlShiftInsertOrder ctrlShiftInsertOrders[] = {
    {{AsyncKeyCtrl, AsyncKeyShift, AsyncKeyInsert}, 0},
    {{AsyncKeyShift, AsyncKeyCtrl, AsyncKeyInsert}, 0},
    {{AsyncKeyCtrl, AsyncKeyInsert, AsyncKeyShift}, 0},
    {{AsyncKeyInsert, AsyncKeyCtrl, AsyncKeyShift}, 0},
    {{AsyncKeyShift, AsyncKeyInsert, AsyncKeyCtrl}, 1},
    {{AsyncKeyInsert, AsyncKeyShift, AsyncKeyCtrl}, 1},
};

// Names an order for a failure message.
inline std::string describeOrder(const CtrlShiftInsertOrder& order) {
    std::string text;
    for (AsyncKey key : order.keys)
        text += std::string(text.empty() ? "" : ", ") + (key == AsyncKeyCtrl    ? "Ctrl"
                                                         : key == AsyncKeyShift ? "Shift"
                                                                                : "Insert");
    return text;
}

// Ctrl and one of Copy's keys held while the key of another chord is tapped,
// then Copy's other key pressed: Copy is held throughout, so it goes once.
// The tap's release frees its own chord's latch only.
struct HeldCopyCase {
    const char* name;
    LayoutKey held, tapped, pressed; // on QWERTY
};

inline const HeldCopyCase heldCopyCases[] = {
    {"Ctrl+Insert held, A tapped, C pressed", {82, VirtualKeyInsert}, {30, 'A'}, {46, 'C'}},
    {"Ctrl+Insert held, V tapped, C pressed", {82, VirtualKeyInsert}, {47, 'V'}, {46, 'C'}},
    {"Ctrl+C held, A tapped, Insert pressed", {46, 'C'}, {30, 'A'}, {82, VirtualKeyInsert}},
    {"Ctrl+C held, V tapped, Insert pressed", {46, 'C'}, {47, 'V'}, {82, VirtualKeyInsert}},
};
