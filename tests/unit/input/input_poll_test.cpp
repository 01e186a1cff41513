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
#include "platform/async_keys.h"
#include "platform/framebuffer_window.h"

namespace {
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
    recordFramebufferKey(WindowKeyPress, 38, 'l');
    recordFramebufferKey(WindowKeyRepeat, 38, 'l');
    recordFramebufferKey(WindowKeyPress, 28, 0); // Enter without a character
    recordFramebufferKey(WindowKeyPress, 14, 0); // Backspace
    poll();
    EXPECT_EQ(queued(), "1:108 1:108 2:13 3:8");
}

TEST_F(FramebufferPolling, NavigationKeysCarryTheShiftSeenAsAnEvent) {
    recordFramebufferKey(WindowKeyPress, 75, 0);
    recordFramebufferKey(WindowKeyPress, 42, 0);
    recordFramebufferKey(WindowKeyPress, 71, 0);
    recordFramebufferKey(WindowKeyRelease, 42, 0);
    recordFramebufferKey(WindowKeyPress, 77, 0);
    poll();
    EXPECT_EQ(queued(), "15:0 17:1 16:0");
}

TEST_F(FramebufferPolling, TheKeypadTypesWithNumLockOnAndNavigatesWithout) {
    recordFramebufferKey(WindowKeyPress, 71, '7'); // keypad 7 with Num Lock
    recordFramebufferKey(WindowKeyRepeat, 71, '7');
    recordFramebufferKey(WindowKeyPress, 83, '.');
    recordFramebufferKey(WindowKeyPress, 71, 0); // Home, or keypad 7 without Num Lock
    inputBindings.extTable[79] = NOP;
    recordFramebufferKey(WindowKeyPress, 79, 0); // an unbound navigation key does nothing
    recordFramebufferKey(WindowKeyPress, 79, '1');
    poll();
    EXPECT_EQ(queued(), "1:55 1:55 1:46 17:0 1:49");
}

TEST_F(FramebufferPolling, CtrlChordsDispatchOnceAndOtherLettersAreIgnored) {
    recordFramebufferKey(WindowKeyPress, 29, 0);
    recordFramebufferKey(WindowKeyPress, 31, 19); // Ctrl+S: not a chord
    recordFramebufferKey(WindowKeyPress, 46, 3);  // Ctrl+C
    recordFramebufferKey(WindowKeyRepeat, 46, 3);
    recordFramebufferKey(WindowKeyPress, 46, 3);
    poll();
    EXPECT_EQ(queued(), "21:3");
    EXPECT_EQ(logCount("Input shortcut dispatched: Copy"), 1);
    recordFramebufferKey(WindowKeyRelease, 46, 0);
    recordFramebufferKey(WindowKeyPress, 46, 3);
    poll();
    EXPECT_EQ(queued(), "21:3");
    EXPECT_EQ(logCount("Input shortcut dispatched: Copy"), 2);
}

TEST_F(FramebufferPolling, InsertChords) {
    recordFramebufferKey(WindowKeyPress, 42, 0);
    recordFramebufferKey(WindowKeyPress, 82, 0); // Shift+Insert pastes
    recordFramebufferKey(WindowKeyRelease, 82, 0);
    poll();
    EXPECT_EQ(queued(), "23:22");
    // Held keys are read as they are now, so Ctrl goes down in a pass of its own.
    recordFramebufferKey(WindowKeyPress, 29, 0);
    recordFramebufferKey(WindowKeyPress, 82, 0); // Ctrl+Shift+Insert copies
    poll();
    EXPECT_EQ(queued(), "21:3");
}

TEST_F(FramebufferPolling, UnboundChordIsReportedEveryTime) {
    inputBindings.keyTable[3] = NOP;
    recordFramebufferKey(WindowKeyPress, 29, 0);
    recordFramebufferKey(WindowKeyPress, 46, 3);
    recordFramebufferKey(WindowKeyPress, 46, 3);
    poll();
    EXPECT_EQ(queued(), "");
    EXPECT_EQ(logCount("WARN: clipboard shortcut not mapped by keyboard microcode"), 2);
}

// The asynchronous key state lags the key events by up to tens of milliseconds,
// both when the chord goes down and when it comes up again.
TEST_F(FramebufferPolling, AChordSeenLateByTheAsynchronousStateIsDispatchedOnce) {
    const bool none[6] = {}, ctrlV[6] = {true, false, false, false, false, true};
    scriptAsyncKeys(true, none);
    recordFramebufferKey(WindowKeyPress, 29, 0);
    recordFramebufferKey(WindowKeyPress, 47, 22); // Ctrl+V
    poll();
    EXPECT_EQ(queued(), "23:22");
    scriptAsyncKeys(true, ctrlV); // the asynchronous state catches up
    poll();
    recordFramebufferKey(WindowKeyRelease, 47, 0);
    recordFramebufferKey(WindowKeyRelease, 29, 0);
    poll(); // released as events, still held in the asynchronous state
    scriptAsyncKeys(true, none);
    poll();
    EXPECT_EQ(logCount("Input shortcut dispatched: Paste"), 1);
    // With Ctrl seen by the asynchronous state alone, a chord goes once per
    // press of its key.
    for (int press = 0; press < 2; ++press) {
        recordFramebufferKey(WindowKeyPress, 47, 0);
        scriptAsyncKeys(true, ctrlV);
        poll();
        EXPECT_EQ(queued(), "23:22");
        poll();
        EXPECT_EQ(queued(), "");
        recordFramebufferKey(WindowKeyRelease, 47, 0);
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

// Shift and keypad 0 with Num Lock on go down as Insert and come up as keypad
// 0 (both scan code 82), and the system's state of Insert stays down.
TEST_F(FramebufferPolling, AnInsertLeftDownBySystemMakesNoChordOfShiftOrCtrl) {
    const bool insert[6] = {false, false, true}, shiftInsert[6] = {false, true, true},
               ctrlInsert[6] = {true, false, true};
    recordFramebufferKey(WindowKeyPress, 42, 0);
    recordFramebufferKey(WindowKeyPress, 82, 0);
    scriptAsyncKeys(true, shiftInsert);
    poll();
    EXPECT_EQ(queued(), "23:22");
    recordFramebufferKey(WindowKeyRelease, 42, 0);
    recordFramebufferKey(WindowKeyRelease, 82, 0);
    scriptAsyncKeys(true, insert);
    poll();
    const std::pair<int, const bool*> lone[] = {{42, shiftInsert}, {29, ctrlInsert}};
    for (const auto& [scan, keys] : lone) {
        recordFramebufferKey(WindowKeyPress, scan, 0);
        scriptAsyncKeys(true, keys);
        poll();
        EXPECT_EQ(queued(), "") << "scan code " << scan;
        recordFramebufferKey(WindowKeyRelease, scan, 0);
        scriptAsyncKeys(true, insert);
        poll();
    }
    EXPECT_EQ(logCount("Input shortcut dispatched"), 1);
    scriptAsyncKeys(false, insert);
}

TEST_F(FramebufferPolling, CloseRequestEndsThePassAtOnce) {
    recordFramebufferKey(WindowKeyPress, 30, 'a');
    recordFramebufferCloseRequest();
    recordFramebufferKey(WindowKeyPress, 48, 'b');
    poll();
    EXPECT_EQ(quitRequested, 1);
    EXPECT_EQ(queued(), "1:97");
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
