#include "input/input_poll.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "core/game_state.h"
#include "core/startup_log.h"
#include "input/input_bindings.h"
#include "input/input_dispatch.h"
#include "input/input_queue.h"
#include "input/shortcut_keys.h"
#include "keyboard_layouts.h"
#include "platform/async_keys.h"
#include "platform/framebuffer_window.h"

namespace {
const char* const UnboundChordWarning = "WARN: clipboard shortcut not mapped by keyboard microcode";

// A key event of the window on a QWERTY keyboard, whose labels are where the
// scan codes put them.
void key(int32_t kind, int32_t scan, int32_t character) {
    const int32_t virtualKey = scan == 30   ? 'A'
                               : scan == 46 ? 'C'
                               : scan == 47 ? 'V'
                               : scan == 82 ? VirtualKeyInsert
                                            : 0;
    recordFramebufferKey(kind, scan, character, virtualKey);
}

class FramebufferPolling : public testing::Test {
  protected:
    void SetUp() override {
        logPath = testing::TempDir() + "poll-" + std::to_string(getpid()) + ".log";
        std::ofstream(logPath, std::ios::trunc);
        startupLogPath = logPath;
        ASSERT_EQ(openFramebufferScreen(960, 768, 32, 1, 1), 0);
        resetFramebufferInput();
        ASSERT_TRUE(compileInputMicrocode(QUORVEX_SOURCE_DIR "/microcode"));
    }
    void TearDown() override {
        closeFramebufferScreen();
        startupLogPath.clear();
        inputQueue.count = 0;
    }

    // Queue contents as "CODE:arg" words.
    std::string queued() {
        std::string out;
        for (int i = 0; i < inputQueue.count; ++i)
            out += (i ? " " : "") + std::to_string(inputQueue.entries[i].code) + ":" +
                   std::to_string(inputQueue.entries[i].arg);
        return out;
    }
    int logCount(const std::string& text) {
        std::ifstream in(logPath);
        std::string line;
        int n = 0;
        while (std::getline(in, line))
            n += line.find(text) != std::string::npos;
        return n;
    }
    void poll() {
        inputQueue.count = 0;
        pollInput();
    }
    std::string logPath;
};

TEST_F(FramebufferPolling, TypedCharactersAndKeysWithoutCharacter) {
    key(WindowKeyPress, 38, 'l');
    key(WindowKeyRepeat, 38, 'l');
    key(WindowKeyPress, 28, 0); // Enter without a character
    key(WindowKeyPress, 14, 0); // Backspace
    poll();
    EXPECT_EQ(queued(), "1:108 1:108 2:13 3:8");
}

TEST_F(FramebufferPolling, NavigationKeysCarryTheShiftSeenAsAnEvent) {
    key(WindowKeyPress, 75, 0);
    key(WindowKeyPress, 42, 0);
    key(WindowKeyPress, 71, 0);
    key(WindowKeyRelease, 42, 0);
    key(WindowKeyPress, 77, 0);
    poll();
    EXPECT_EQ(queued(), "15:0 17:1 16:0");
}

TEST_F(FramebufferPolling, TheKeypadTypesWithNumLockOnAndNavigatesWithout) {
    key(WindowKeyPress, 71, '7'); // keypad 7 with Num Lock
    key(WindowKeyRepeat, 71, '7');
    key(WindowKeyPress, 83, '.');
    key(WindowKeyPress, 71, 0); // Home, or keypad 7 without Num Lock
    inputBindings.extTable[79] = NOP;
    key(WindowKeyPress, 79, 0); // an unbound navigation key does nothing
    key(WindowKeyPress, 79, '1');
    poll();
    EXPECT_EQ(queued(), "1:55 1:55 1:46 17:0 1:49");
}

TEST_F(FramebufferPolling, CtrlChordsDispatchOnceAndOtherLettersAreIgnored) {
    key(WindowKeyPress, 29, 0);
    key(WindowKeyPress, 31, 19); // Ctrl+S: not a chord
    key(WindowKeyPress, 46, 3);  // Ctrl+C
    key(WindowKeyRepeat, 46, 3);
    key(WindowKeyPress, 46, 3);
    poll();
    EXPECT_EQ(queued(), "21:3");
    EXPECT_EQ(logCount("Input shortcut dispatched: Copy"), 1);
    key(WindowKeyRelease, 46, 0);
    key(WindowKeyPress, 46, 3);
    poll();
    EXPECT_EQ(queued(), "21:3");
    EXPECT_EQ(logCount("Input shortcut dispatched: Copy"), 2);
}

TEST_F(FramebufferPolling, InsertChords) {
    key(WindowKeyPress, 42, 0);
    key(WindowKeyPress, 82, 0); // Shift+Insert pastes
    key(WindowKeyRelease, 82, 0);
    poll();
    EXPECT_EQ(queued(), "23:22");
    // Held keys are read as they are now, so Ctrl goes down in a pass of its own.
    key(WindowKeyPress, 29, 0);
    key(WindowKeyPress, 82, 0); // Ctrl+Shift+Insert copies
    poll();
    EXPECT_EQ(queued(), "21:3");
}

TEST_F(FramebufferPolling, UnboundChordIsReportedEveryTime) {
    inputBindings.keyTable[3] = NOP;
    key(WindowKeyPress, 29, 0);
    key(WindowKeyPress, 46, 3);
    key(WindowKeyRepeat, 46, 3);
    key(WindowKeyRelease, 46, 0);
    key(WindowKeyPress, 46, 3);
    poll();
    EXPECT_EQ(queued(), "");
    EXPECT_EQ(logCount(UnboundChordWarning), 2);
}

// The asynchronous key state lags the key events by up to tens of milliseconds,
// both when the chord goes down and when it comes up again.
TEST_F(FramebufferPolling, AChordSeenLateByTheAsynchronousStateIsDispatchedOnce) {
    const bool none[6] = {}, ctrlV[6] = {true, false, false, false, false, true};
    scriptAsyncKeys(true, none);
    key(WindowKeyPress, 29, 0);
    key(WindowKeyPress, 47, 22); // Ctrl+V
    poll();
    EXPECT_EQ(queued(), "23:22");
    scriptAsyncKeys(true, ctrlV); // the asynchronous state catches up
    poll();
    key(WindowKeyRelease, 47, 0);
    key(WindowKeyRelease, 29, 0);
    poll(); // released as events, still held in the asynchronous state
    scriptAsyncKeys(true, none);
    poll();
    EXPECT_EQ(logCount("Input shortcut dispatched: Paste"), 1);
    // With Ctrl seen by the asynchronous state alone, a chord goes once per
    // press of its key.
    for (int press = 0; press < 2; ++press) {
        key(WindowKeyPress, 47, 0);
        scriptAsyncKeys(true, ctrlV);
        poll();
        EXPECT_EQ(queued(), "23:22");
        poll();
        EXPECT_EQ(queued(), "");
        key(WindowKeyRelease, 47, 0);
        scriptAsyncKeys(true, none);
        poll();
    }
    EXPECT_EQ(logCount("Input shortcut dispatched: Paste"), 3);
    // Without a press of the key that the window saw, it is no chord.
    scriptAsyncKeys(true, ctrlV);
    poll();
    EXPECT_EQ(queued(), "");
    scriptAsyncKeys(false, none);
}

// The system's key state lags the key events: Ctrl+C goes once while it
// still shows Ctrl down after Ctrl's release, and Ctrl pressed anew with C
// still held is a chord of its own once that state has seen Ctrl go up.
TEST_F(FramebufferPolling, ALaggingKeyStateNeitherRepeatsNorSwallowsAChord) {
    const bool ctrlC[6] = {true, false, false, false, true},
               c[6] = {false, false, false, false, true}, none[6] = {};
    key(WindowKeyPress, 29, 0);
    key(WindowKeyPress, 46, 3);
    scriptAsyncKeys(true, ctrlC);
    poll();
    EXPECT_EQ(queued(), "21:3");
    key(WindowKeyRelease, 29, 0);
    poll();
    EXPECT_EQ(queued(), "");
    scriptAsyncKeys(true, c);
    poll();
    EXPECT_EQ(queued(), "");
    key(WindowKeyPress, 29, 0);
    scriptAsyncKeys(true, ctrlC);
    poll();
    EXPECT_EQ(queued(), "21:3");
    poll();
    EXPECT_EQ(queued(), "");
    key(WindowKeyRelease, 46, 0);
    key(WindowKeyRelease, 29, 0);
    scriptAsyncKeys(true, none);
    poll();
    EXPECT_EQ(logCount("Input shortcut dispatched: Copy"), 2);
    scriptAsyncKeys(false, none);
}

// Shift pressed while Insert is held makes no chord as a key event: the
// asynchronous check pastes, once, from Shift and Insert down with Ctrl up,
// and Ctrl joining them makes it Copy.
TEST_F(FramebufferPolling, ShiftPressedWhileInsertIsHeldPastesOnce) {
    const bool insert[6] = {false, false, true}, shiftInsert[6] = {false, true, true},
               ctrlShiftInsert[6] = {true, true, true}, none[6] = {};
    key(WindowKeyPress, 82, 0);
    scriptAsyncKeys(true, insert);
    poll();
    EXPECT_EQ(queued(), "");
    key(WindowKeyPress, 42, 0);
    scriptAsyncKeys(true, shiftInsert);
    poll();
    EXPECT_EQ(queued(), "23:22");
    poll();
    EXPECT_EQ(queued(), "");
    key(WindowKeyPress, 29, 0);
    scriptAsyncKeys(true, ctrlShiftInsert);
    poll();
    EXPECT_EQ(queued(), "21:3");
    key(WindowKeyRelease, 82, 0);
    key(WindowKeyRelease, 42, 0);
    key(WindowKeyRelease, 29, 0);
    scriptAsyncKeys(true, none);
    poll();
    EXPECT_EQ(logCount("Input shortcut dispatched: Paste"), 1);
    EXPECT_EQ(logCount("Input shortcut dispatched"), 2);
    scriptAsyncKeys(false, none);
}

// Ctrl, Shift and Insert going down in any order, with nothing latched before
// and the asynchronous state in step: Insert is released first, so that Shift
// and Insert are never left held without Ctrl.
TEST_F(FramebufferPolling, CtrlShiftInsertCopiesInEveryOrder) {
    const LayoutKey keyOf[3] = {
        {29, VirtualKeyCtrl}, {42, VirtualKeyShift}, {82, VirtualKeyInsert}};
    const AsyncKey releases[3] = {AsyncKeyInsert, AsyncKeyShift, AsyncKeyCtrl};
    for (const CtrlShiftInsertOrder& order : ctrlShiftInsertOrders) {
        const int copies = logCount("Input shortcut dispatched: Copy");
        const int pastes = logCount("Input shortcut dispatched: Paste");
        bool keys[6] = {};
        for (AsyncKey k : order.keys) {
            recordFramebufferKey(WindowKeyPress, keyOf[k].scanCode, 0, keyOf[k].virtualKey);
            keys[k] = true;
            scriptAsyncKeys(true, keys);
            poll();
            poll(); // nothing goes again while the keys stay as they are
        }
        for (AsyncKey k : releases) {
            recordFramebufferKey(WindowKeyRelease, keyOf[k].scanCode, 0, keyOf[k].virtualKey);
            keys[k] = false;
            scriptAsyncKeys(true, keys);
            poll();
        }
        EXPECT_EQ(logCount("Input shortcut dispatched: Copy") - copies, 1) << describeOrder(order);
        EXPECT_EQ(logCount("Input shortcut dispatched: Paste") - pastes, order.pastes)
            << describeOrder(order);
    }
    const bool none[6] = {};
    scriptAsyncKeys(false, none);
}

// Shift and keypad 0 with Num Lock on go down as Insert and come up as keypad
// 0 (both scan code 82), and the system's state of Insert stays down.
TEST_F(FramebufferPolling, AnInsertLeftDownBySystemMakesNoChordOfShiftOrCtrl) {
    const bool insert[6] = {false, false, true}, shiftInsert[6] = {false, true, true},
               ctrlInsert[6] = {true, false, true};
    key(WindowKeyPress, 42, 0);
    key(WindowKeyPress, 82, 0);
    scriptAsyncKeys(true, shiftInsert);
    poll();
    EXPECT_EQ(queued(), "23:22");
    key(WindowKeyRelease, 42, 0);
    recordFramebufferKey(WindowKeyRelease, 82, 0, VirtualKeyNumpad0);
    scriptAsyncKeys(true, insert);
    poll();
    const std::pair<int, const bool*> lone[] = {{42, shiftInsert}, {29, ctrlInsert}};
    for (const auto& [scan, keys] : lone) {
        key(WindowKeyPress, scan, 0);
        scriptAsyncKeys(true, keys);
        poll();
        EXPECT_EQ(queued(), "") << "scan code " << scan;
        key(WindowKeyRelease, scan, 0);
        scriptAsyncKeys(true, insert);
        poll();
    }
    EXPECT_EQ(logCount("Input shortcut dispatched"), 1);
    scriptAsyncKeys(false, insert);
}

// Keypad 0 with Num Lock on types 0 under Insert's scan code, but the system
// does not call it Insert: held, it makes no chord of an Insert left down.
TEST_F(FramebufferPolling, KeypadZeroWithNumLockOnIsNoInsert) {
    const bool insert[6] = {false, false, true}, shiftInsert[6] = {false, true, true},
               ctrlInsert[6] = {true, false, true};
    recordFramebufferKey(WindowKeyPress, 82, '0', VirtualKeyNumpad0);
    scriptAsyncKeys(true, insert);
    poll();
    EXPECT_EQ(queued(), "1:48");
    const LayoutKey modifiers[] = {{29, VirtualKeyCtrl}, {42, VirtualKeyShift}};
    for (const LayoutKey& m : modifiers) {
        recordFramebufferKey(WindowKeyPress, m.scanCode, 0, m.virtualKey);
        scriptAsyncKeys(true, m.scanCode == 29 ? ctrlInsert : shiftInsert);
        poll();
        EXPECT_EQ(queued(), "") << "scan code " << m.scanCode;
        recordFramebufferKey(WindowKeyRelease, m.scanCode, 0, m.virtualKey);
        scriptAsyncKeys(true, insert);
        poll();
    }
    EXPECT_EQ(logCount("Input shortcut dispatched"), 0);
    scriptAsyncKeys(false, insert);
}

// A key that goes up while another window has the focus is never seen
// released, and the system may still report it down when the focus returns.
TEST_F(FramebufferPolling, FocusLossForgetsTheChordKeys) {
    const bool none[6] = {}, ctrlA[6] = {true, false, false, true};
    key(WindowKeyPress, 30, 'a');
    scriptAsyncKeys(true, none);
    poll();
    recordFramebufferFocusLost();
    poll();
    scriptAsyncKeys(true, ctrlA);
    poll();
    EXPECT_EQ(queued(), "");
    scriptAsyncKeys(false, none);
}

TEST_F(FramebufferPolling, TappingAnotherChordKeepsAHeldCopyLatched) {
    for (const HeldCopyCase& c : heldCopyCases) {
        const int copies = logCount("Input shortcut dispatched: Copy");
        const int all = logCount("Input shortcut dispatched");
        bool keys[6] = {true};
        // One pass: the key's event with Ctrl held, and the system's state in step.
        const auto pass = [&](int32_t kind, LayoutKey k) {
            const bool down = kind == WindowKeyPress;
            const int32_t character =
                down && k.virtualKey != VirtualKeyInsert ? k.virtualKey - '@' : 0;
            recordFramebufferKey(kind, k.scanCode, character, k.virtualKey);
            keys[asyncKeyOfLabel(k.virtualKey)] = down;
            scriptAsyncKeys(true, keys);
            poll();
        };
        recordFramebufferKey(WindowKeyPress, 29, 0, VirtualKeyCtrl);
        pass(WindowKeyPress, c.held);
        pass(WindowKeyPress, c.tapped);
        pass(WindowKeyRelease, c.tapped);
        pass(WindowKeyPress, c.pressed);
        pass(WindowKeyRelease, c.pressed);
        recordFramebufferKey(WindowKeyRelease, 29, 0, VirtualKeyCtrl);
        keys[AsyncKeyCtrl] = false;
        pass(WindowKeyRelease, c.held);
        EXPECT_EQ(logCount("Input shortcut dispatched: Copy") - copies, 1) << c.name;
        EXPECT_EQ(logCount("Input shortcut dispatched") - all, 2) << c.name;
    }
    const bool none[6] = {};
    scriptAsyncKeys(false, none);
}

class FramebufferLayouts : public FramebufferPolling,
                           public testing::WithParamInterface<KeyboardLayout> {
  protected:
    static LayoutKey modifierOf(const LayoutChord& chord) {
        return chord.shift ? LayoutKey{42, VirtualKeyShift} : LayoutKey{29, VirtualKeyCtrl};
    }
    // The character of the chord key's press: with Ctrl held a letter's is its
    // control character.
    static int32_t characterOf(const LayoutChord& chord) {
        const bool letter = chord.key.virtualKey >= 'A' && chord.key.virtualKey <= 'Z';
        return letter && !chord.shift ? chord.key.virtualKey - '@' : 0;
    }
    // Two presses of the chord's key in the passes of the timing, with its
    // modifier held over both or pressed anew for each.
    void pressChordTwice(const LayoutChord& chord, ChordTiming timing, bool modifierEachTime) {
        const LayoutKey modifier = modifierOf(chord);
        const LayoutKey k = chord.key;
        const int32_t character = characterOf(chord);
        const ChordPasses passes = chordPasses(chord, timing);
        const bool none[6] = {};
        for (int press = 0; press < 2; ++press) {
            if (press == 0 || modifierEachTime)
                recordFramebufferKey(WindowKeyPress, modifier.scanCode, 0, modifier.virtualKey);
            for (size_t pass = 0; pass < passes.keys.size(); ++pass) {
                if (pass == 0)
                    recordFramebufferKey(WindowKeyPress, k.scanCode, character, k.virtualKey);
                if (static_cast<int>(pass) == passes.releasePass)
                    recordFramebufferKey(WindowKeyRelease, k.scanCode, 0, k.virtualKey);
                scriptAsyncKeys(true, passes.keys[pass].data());
                poll();
            }
            if (press == 1 || modifierEachTime) {
                recordFramebufferKey(WindowKeyRelease, modifier.scanCode, 0, modifier.virtualKey);
                scriptAsyncKeys(true, none);
                poll();
            }
        }
    }
    int dispatched(int32_t code) {
        return logCount(code == ShortcutSelectAll ? "Input shortcut dispatched: Select All"
                        : code == ShortcutCopy    ? "Input shortcut dispatched: Copy"
                                                  : "Input shortcut dispatched: Paste");
    }
    void TearDown() override {
        const bool none[6] = {};
        scriptAsyncKeys(false, none);
        FramebufferPolling::TearDown();
    }
};

TEST_P(FramebufferLayouts, EveryChordGoesOncePerPress) {
    for (const LayoutChord& chord : layoutChords(GetParam())) {
        for (ChordTiming timing : chordTimings) {
            for (bool modifierEachTime : {false, true}) {
                const int before = dispatched(chord.code);
                const int all = logCount("Input shortcut dispatched");
                pressChordTwice(chord, timing, modifierEachTime);
                const std::string what = describeChordCase(chord, timing, modifierEachTime);
                EXPECT_EQ(dispatched(chord.code) - before, 2) << what;
                EXPECT_EQ(logCount("Input shortcut dispatched") - all, 2) << what;
            }
        }
    }
}

// Ctrl pressed while a chord's key is held makes no chord as a key event: the
// asynchronous check makes it, once, from the key that its label names.
TEST_P(FramebufferLayouts, CtrlPressedAfterTheChordKeyMakesTheChordOnce) {
    const bool none[6] = {};
    for (const LabelledChordKey& k : labelledChordKeys(GetParam())) {
        const int before = dispatched(k.code);
        const int all = logCount("Input shortcut dispatched");
        const LayoutKey key = k.key;
        recordFramebufferKey(WindowKeyPress, key.scanCode, key.virtualKey + 32, key.virtualKey);
        scriptAsyncKeys(true, asyncKeysWith(key, false).data());
        poll();
        recordFramebufferKey(WindowKeyPress, 29, 0, VirtualKeyCtrl);
        scriptAsyncKeys(true, asyncKeysWith(key, true).data());
        poll();
        poll();
        recordFramebufferKey(WindowKeyRelease, key.scanCode, 0, key.virtualKey);
        recordFramebufferKey(WindowKeyRelease, 29, 0, VirtualKeyCtrl);
        scriptAsyncKeys(true, none);
        poll();
        EXPECT_EQ(dispatched(k.code) - before, 1) << static_cast<char>(key.virtualKey);
        EXPECT_EQ(logCount("Input shortcut dispatched") - all, 1)
            << static_cast<char>(key.virtualKey);
    }
}

// The repeats of a held chord's key make no chord, whether the asynchronous
// check runs (and sees the chord held throughout) or not: the chord goes once,
// on the press.
TEST_P(FramebufferLayouts, TheRepeatsOfAHeldChordDispatchNothing) {
    const bool none[6] = {};
    for (const LayoutChord& chord : layoutChords(GetParam())) {
        for (bool checked : {true, false}) {
            const std::string what =
                chord.name + std::string(checked ? ", checked" : ", unchecked");
            const LayoutKey modifier = modifierOf(chord), k = chord.key;
            const int32_t character = characterOf(chord);
            const int all = logCount("Input shortcut dispatched");
            recordFramebufferKey(WindowKeyPress, modifier.scanCode, 0, modifier.virtualKey);
            recordFramebufferKey(WindowKeyPress, k.scanCode, character, k.virtualKey);
            scriptAsyncKeys(checked, chordPasses(chord, ChordTiming::InStep).keys[0].data());
            poll();
            EXPECT_EQ(queued(), std::to_string(inputBindings.keyTable[chord.code]) + ":" +
                                    std::to_string(chord.code))
                << what;
            for (int repeat = 1; repeat <= 3; ++repeat) {
                recordFramebufferKey(WindowKeyRepeat, k.scanCode, character, k.virtualKey);
                poll();
                EXPECT_EQ(queued(), "") << what << ", repeat " << repeat;
            }
            recordFramebufferKey(WindowKeyRelease, k.scanCode, 0, k.virtualKey);
            recordFramebufferKey(WindowKeyRelease, modifier.scanCode, 0, modifier.virtualKey);
            scriptAsyncKeys(checked, none);
            poll();
            EXPECT_EQ(queued(), "") << what;
            EXPECT_EQ(logCount("Input shortcut dispatched") - all, 1) << what;
        }
    }
}

// The key event and the asynchronous check both see an unbound chord; it is
// reported once per press all the same.
TEST_P(FramebufferLayouts, AnUnboundChordWarnsOncePerPress) {
    for (const LayoutChord& chord : layoutChords(GetParam())) {
        for (ChordTiming timing : chordTimings) {
            for (bool modifierEachTime : {false, true}) {
                const uint8_t bound = inputBindings.keyTable[chord.code];
                inputBindings.keyTable[chord.code] = NOP;
                const int before = logCount(UnboundChordWarning);
                pressChordTwice(chord, timing, modifierEachTime);
                inputBindings.keyTable[chord.code] = bound;
                EXPECT_EQ(logCount(UnboundChordWarning) - before, 2)
                    << describeChordCase(chord, timing, modifierEachTime);
            }
        }
    }
    EXPECT_EQ(logCount("Input shortcut dispatched"), 0);
}

// Ctrl+V held as the window loses the focus, and let go in the other window.
// Back in the window Shift+Insert pastes (Insert, then Shift), V is tapped and
// keypad Ins pressed with Shift and Insert still down: V has made no paste
// since the focus came back, so its release frees no latch, and keypad Ins
// pastes no second time. Only where V sits at its QWERTY place does its
// release free Paste's latch anyway.
TEST_P(FramebufferLayouts, FocusLossForgetsWhichKeysMadeTheHeldChords) {
    const KeyboardLayout& l = GetParam();
    const LayoutKey insert{82, VirtualKeyInsert}, shift{42, VirtualKeyShift};
    const int before = dispatched(ShortcutPaste);
    bool keys[6] = {true};
    // One pass: a key's event, and the system's state in step.
    const auto pass = [&](int32_t kind, LayoutKey k, int32_t character) {
        recordFramebufferKey(kind, k.scanCode, character, k.virtualKey);
        const int async =
            k.virtualKey == VirtualKeyShift ? AsyncKeyShift : asyncKeyOfLabel(k.virtualKey);
        keys[async] = kind == WindowKeyPress;
        scriptAsyncKeys(true, keys);
        poll();
    };
    recordFramebufferKey(WindowKeyPress, 29, 0, VirtualKeyCtrl);
    pass(WindowKeyPress, l.v, 22);
    recordFramebufferFocusLost();
    const bool none[6] = {};
    scriptAsyncKeys(false, none);
    poll();
    for (bool& down : keys)
        down = false;
    pass(WindowKeyPress, insert, 0);
    pass(WindowKeyPress, shift, 0);
    pass(WindowKeyPress, l.v, 'V');
    pass(WindowKeyRelease, l.v, 0);
    recordFramebufferKey(WindowKeyPress, 82, 0, VirtualKeyInsert); // keypad Ins
    poll();
    recordFramebufferKey(WindowKeyRelease, 82, 0, VirtualKeyInsert);
    pass(WindowKeyRelease, insert, 0);
    pass(WindowKeyRelease, shift, 0);
    EXPECT_EQ(dispatched(ShortcutPaste) - before, l.v.scanCode == 47 ? 3 : 2);
    EXPECT_EQ(logCount("Input shortcut dispatched"), dispatched(ShortcutPaste));
}

INSTANTIATE_TEST_SUITE_P(Layouts, FramebufferLayouts, testing::ValuesIn(keyboardLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FramebufferPolling, CloseRequestEndsThePassAtOnce) {
    key(WindowKeyPress, 30, 'a');
    recordFramebufferCloseRequest();
    key(WindowKeyPress, 48, 'b');
    poll();
    EXPECT_EQ(quitRequested, 1);
    EXPECT_EQ(queued(), "1:97");
}

// Only the close button quits: F20 and the launch key arrive with scan code
// 107, which is "k", the close request's mark in the key buffer.
TEST_F(FramebufferPolling, NoKeyWithoutACharacterQuits) {
    for (int32_t scan = 0; scan < 256; ++scan) {
        key(WindowKeyPress, scan, 0);
        key(WindowKeyRepeat, scan, 0);
        key(WindowKeyRelease, scan, 0);
        poll();
        ASSERT_EQ(quitRequested, 0) << "scan code " << scan;
        for (int i = 0; i < inputQueue.count; ++i)
            ASSERT_NE(inputQueue.entries[i].code, QUIT) << "scan code " << scan;
    }
    key(WindowKeyPress, 107, 0);
    recordFramebufferPointer(5, 6); // the pass goes on to read the mouse
    poll();
    EXPECT_EQ(queued(), "8:0");
    EXPECT_EQ(quitRequested, 0);
    recordFramebufferCloseRequest();
    poll();
    EXPECT_EQ(quitRequested, 1);
}

TEST_F(FramebufferPolling, MouseFirstReadingArmsThenChangesBecomeActions) {
    recordFramebufferPointer(100, 200);
    recordFramebufferButton(1, true);
    poll();
    EXPECT_EQ(queued(), ""); // the first reading only arms the snapshot
    recordFramebufferPointer(110, 200);
    recordFramebufferButton(1, false);
    recordFramebufferButton(2, true);
    recordFramebufferWheel(3);
    poll();
    EXPECT_EQ(queued(), "8:0 24:2 22:1 5:3");
    EXPECT_EQ(inputQueue.entries[1].x, 110);
    recordFramebufferWheel(-2);
    poll();
    EXPECT_EQ(queued(), "6:2");
}

TEST_F(FramebufferPolling, FocusLossEndsDragsAndClosesTheMenu) {
    liveGame.menuOpen = 1;
    liveGame.outputDragging = 1;
    liveGame.inputDragging = 1;
    shortcutLatches.copyHeld = 1;
    recordFramebufferFocusLost();
    poll();
    EXPECT_EQ(liveGame.menuOpen, 0);
    EXPECT_EQ(liveGame.outputDragging + liveGame.inputDragging, 0);
    EXPECT_EQ(liveGame.menuHover, -1);
    EXPECT_EQ(shortcutLatches.copyHeld, 0);
}
} // namespace
