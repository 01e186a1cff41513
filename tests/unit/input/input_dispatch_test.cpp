/*
 * Drives the input dispatcher through its queue and checks what each drained batch does to the
 * global game state. Tests push actions, or record raw window events that a poll turns into
 * actions, then call processInputActions and compare the state, history, log and redraw result.
 * The fixtures build on each other: the base one loads microcode and data and lands on the help
 * splash, and later ones add scrollable text, an overlong field, a framebuffer window or a running
 * drag. Game state, queue and command history are globals shared by the tests, so set-up and
 * tear-down must reset them.
 */
#include "input/input_dispatch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "adventure/action_microcode.h"
#include "core/game_state.h"
#include "core/startup_log.h"
#include "core/transcript.h"
#include "graphics/presentation_backend.h"
#include "input/command_history.h"
#include "input/input_bindings.h"
#include "input/input_fields.h"
#include "input/input_poll.h"
#include "input/input_queue.h"
#include "platform/framebuffer_window.h"
#include "tables/csv_dataset_load.h"
#include "ui/output_pane.h"
#include "ui/style_sheet.h"
#include "ui/widgets.h"

namespace {
class Dispatcher : public testing::Test {
  protected:
    // Runs once before a suite's first test, so these two programs are shared by its tests,
    // whereas the input microcode is compiled again in every SetUp.
    static void SetUpTestSuite() {
        ASSERT_TRUE(compileStyleMicrocode(QUORVEX_SOURCE_DIR "/style/native-css.mcode"));
        ASSERT_TRUE(compileActionMicrocode(QUORVEX_SOURCE_DIR "/microcode/actions.mcode"));
    }
    // The state is rebuilt before the data is loaded into it, and the splash is entered last, so
    // every test begins on the splash with its prompt still pending.
    void SetUp() override {
        // The process id keeps test processes that run side by side from writing to one another's
        // log.
        logPath = testing::TempDir() + "dispatch-" + std::to_string(getpid()) + ".log";
        // Opening with trunc creates or empties the file, and the temporary stream closes it at
        // once, so lines from an earlier test in this process cannot add to logCount.
        std::ofstream(logPath, std::ios::trunc);
        constructGameState(liveGame);
        ASSERT_TRUE(loadCsvDataset(QUORVEX_SOURCE_DIR "/data/csv"));
        startupLogPath = logPath;
        ASSERT_TRUE(compileInputMicrocode(QUORVEX_SOURCE_DIR "/microcode"));
        enterHelpSplash();
    }
    void TearDown() override {
        startupLogPath.clear();
        // Actions that a test left undrained would otherwise be applied by the next test's first
        // pass.
        inputQueue.count = 0;
        constructGameState(liveGame);
    }

    // Queues one TEXT action per byte and applies nothing itself; the text reaches the active
    // field only when processInputActions drains the queue. The unsigned char keeps bytes above
    // 127 from turning negative.
    void type(const std::string& text) {
        for (unsigned char c : text)
            pushInputAction(TEXT, c, 0, 0);
    }
    // Counts the lines that hold the text, not its occurrences, so a message found twice on one
    // line adds one. A log that cannot be opened gives 0.
    int logCount(const std::string& text) {
        std::ifstream in(logPath);
        std::string line;
        int n = 0;
        while (std::getline(in, line))
            n += line.find(text) != std::string::npos;
        return n;
    }
    std::string logPath;
};

// Everything drains in one pass, so each action works on the state its predecessor left: the
// letters already meet the game screen. A turn count of 1 shows that the empty line costs no turn.
TEST_F(Dispatcher, TypedLineIsSubmittedOnAccept) {
    pushInputAction(ACCEPT, 13, 0, 0); // the empty line that starts play
    type("LOOK");
    pushInputAction(ACCEPT, 13, 0, 0);
    EXPECT_TRUE(processInputActions());
    EXPECT_EQ(liveGame.turns, 1u);
    EXPECT_EQ(liveGame.commandLine, "");
    EXPECT_EQ(inputQueue.count, 0);
    ASSERT_GT(commandHistory.count, 0);
    EXPECT_EQ(commandHistory.entries[commandHistory.count - 1], "LOOK");
    EXPECT_EQ(liveGame.activeScreen, ScreenGame);
}

TEST_F(Dispatcher, AcceptWithTheMenuOpenOnlyClosesIt) {
    liveGame.menuOpen = 1;
    type("x");
    EXPECT_TRUE(processInputActions());
    EXPECT_EQ(liveGame.menuOpen, 0);
    EXPECT_EQ(liveGame.commandLine, "x"); // TEXT closed the menu and still typed
    liveGame.menuOpen = 1;
    // ACCEPT is used up by closing the menu, so the x is not submitted and the splash prompt stays
    // pending.
    pushInputAction(ACCEPT, 13, 0, 0);
    processInputActions();
    EXPECT_EQ(liveGame.commandLine, "x");
    EXPECT_EQ(liveGame.pendingPrompt, PromptSplash);
}

TEST_F(Dispatcher, OverflowAppliesNothingAndLogsOnce) {
    // 513 is one more than the 512 actions a pass can hold, so the whole batch is thrown away
    // rather than cut at 512.
    type(std::string(513, 'a'));
    EXPECT_FALSE(processInputActions());
    EXPECT_EQ(liveGame.commandLine, "");
    EXPECT_EQ(inputQueue.count, 0);
    // The drain has to reset the flag along with the count; a flag left set would make it discard
    // the "ab" pass below as well.
    EXPECT_EQ(inputQueue.overflow, 0);
    EXPECT_EQ(logCount("WARN: input event queue overflow; discarded frame and recovered"), 1);
    type("ab");
    EXPECT_TRUE(processInputActions());
    EXPECT_EQ(liveGame.commandLine, "ab");
}

TEST_F(Dispatcher, QuitStillLetsTheRestOfThePassApply) {
    // QUIT raises quitRequested without stopping the drain, so the letter queued behind it still
    // reaches the command line.
    pushInputAction(QUIT, 0, 0, 0);
    type("n");
    processInputActions();
    EXPECT_EQ(quitRequested, 1);
    EXPECT_EQ(liveGame.commandLine, "n");
}

struct ScrollScreen {
    const char* name;
    ScreenKind screen;
};

class Scrolling : public Dispatcher, public testing::WithParamInterface<ScrollScreen> {
  protected:
    // 100 short lines, so that 100 wrapped lines fill the pane and more.
    void SetUp() override {
        // The base SetUp has to come first, because it rebuilds liveGame and would wipe the lines
        // written here.
        Dispatcher::SetUp();
        // Entries 1 to 100 get text and those after them are blanked, so nothing from the loaded
        // data adds to the total of 100.
        for (int id = 1; id < HelpTableSize; ++id)
            liveGame.help[id] = id <= 100 ? "Line " + std::to_string(id) : "";
        if (GetParam().screen == ScreenHelpSplash) {
            // The base SetUp entered the splash before these lines existed, so it is entered again
            // to show them from the start.
            enterHelpSplash();
        } else {
            clearTranscriptForPlay();
            for (int i = 1; i <= 100; ++i)
                appendTranscriptLine("Line " + std::to_string(i));
        }
        // The tests' arithmetic needs exactly 100 wrapped lines; one line wrapped in two would
        // shift the expected indexes.
        ASSERT_EQ(countWrappedOutputLines(), 100);
    }
    int32_t firstShown() { return firstVisibleOutputLine(countWrappedOutputLines()); }
    // Presses the key n times; returns how many presses moved the view.
    int press(InputActionCode code, int n) {
        int moved = 0;
        for (int i = 0; i < n; ++i) {
            const int32_t before = firstShown();
            // Each press gets a pass of its own, so the redraw result can be matched with that
            // press alone. A press that meets the end of the text must neither move the view nor
            // ask for a redraw.
            pushInputAction(code, 1, 0, 0);
            const bool redraw = processInputActions();
            const bool changed = firstShown() != before;
            EXPECT_EQ(redraw, changed) << "press " << i;
            moved += changed;
        }
        return moved;
    }
};

TEST_P(Scrolling, EveryStepThatCanMoveTheViewMovesItAndPageUpShowsEarlierText) {
    const int32_t rows = screenLayout.textRows;
    ASSERT_GT(rows, 2);
    // With 100 rows or more nothing could scroll, and bottom would be zero or less.
    ASSERT_LT(rows, 100);
    const int32_t bottom = 100 - rows; // the first line shown with the newest at the bottom
    // The splash opens at its first line and play at its newest. With 20 rows, for example, bottom
    // is 80, so play starts with index 80 on top and the splash with 0.
    const int32_t start = GetParam().screen == ScreenHelpSplash ? 0 : bottom;
    EXPECT_EQ(firstShown(), start);
    if (GetParam().screen == ScreenHelpSplash) {
        EXPECT_EQ(press(SCROLL_UP, 3), 0);
        // 200 presses are more than the way is long: exactly `bottom` of them move the view, one
        // line each, and the rest do nothing. The single press back must then move at once, which
        // shows that the surplus presses did not pile up in the stored position.
        EXPECT_EQ(press(SCROLL_DOWN, 200), bottom);
        EXPECT_EQ(firstShown(), bottom);
        EXPECT_EQ(press(SCROLL_UP, 1), 1);
        EXPECT_EQ(firstShown(), bottom - 1);
    } else {
        EXPECT_EQ(press(SCROLL_DOWN, 3), 0);
        EXPECT_EQ(press(SCROLL_UP, 200), bottom);
        EXPECT_EQ(firstShown(), 0);
        EXPECT_EQ(press(SCROLL_DOWN, 1), 1);
        EXPECT_EQ(firstShown(), 1);
    }
}

TEST_P(Scrolling, APositionBeyondTheEndCountsAsTheEnd) {
    // The stored roll is brought back to the furthest position before the step is applied. Plain
    // subtraction would give 999, still beyond the end, and the key would seem dead. With 20 rows
    // the splash goes from 80 to 79; in play, where the roll counts back from the newest line, the
    // first shown line goes from 0 to 1.
    liveGame.bufferRoll = 1000; // as a save may hold
    const bool splash = GetParam().screen == ScreenHelpSplash;
    EXPECT_EQ(press(splash ? SCROLL_UP : SCROLL_DOWN, 1), 1);
    EXPECT_EQ(firstShown(), splash ? 100 - screenLayout.textRows - 1 : 1);
    // OPEN_SAVE is drained ahead of the two scroll actions in the same pass, so they already meet
    // the open panel.
    pushInputAction(OPEN_SAVE, 0, 0, 0);
    pushInputAction(SCROLL_UP, 1, 0, 0);
    pushInputAction(SCROLL_DOWN, 1, 0, 0);
    const int32_t roll = liveGame.bufferRoll;
    processInputActions();
    EXPECT_EQ(liveGame.bufferRoll, roll); // the panel keeps the view still
}

INSTANTIATE_TEST_SUITE_P(Screens, Scrolling,
                         testing::Values(ScrollScreen{"Play", ScreenGame},
                                         ScrollScreen{"HelpSplash", ScreenHelpSplash}),
                         [](const testing::TestParamInfo<ScrollScreen>& info) {
                             return std::string(info.param.name);
                         });

// A field scrolled sideways: the press must land in the view on the screen, and
// the release in that same view, however the new caret would scroll it.
struct ScrolledField {
    const char* name;
    bool onPanel;
    // Characters typed into the field, enough to overflow its width so that the view starts past
    // character 0.
    int32_t length;
};

class ScrolledFieldPointer : public Dispatcher, public testing::WithParamInterface<ScrolledField> {
  protected:
    void SetUp() override {
        Dispatcher::SetUp();
        if (GetParam().onPanel) {
            pushInputAction(OPEN_SAVE, 0, 0, 0);
            // The pass runs here so that the panel is open and its field can be emptied; the
            // letters pushed afterwards are then the whole text, and its length is exact.
            processInputActions();
            liveGame.slotField.clear();
            liveGame.slotCaret = 0;
        }
        for (int32_t i = 0; i < GetParam().length; ++i)
            pushInputAction(TEXT, 'a' + i % 26, 0, 0);
        processInputActions();
    }
    const std::string& field() const {
        return GetParam().onPanel ? liveGame.slotField : liveGame.commandLine;
    }
    int32_t caret() const {
        return GetParam().onPanel ? liveGame.slotCaret : liveGame.commandCaret;
    }
    // A point in the field, some way into its text.
    int32_t xAt(int32_t pixels) const {
        return (GetParam().onPanel ? savePanelLeft() + 24 : screenLayout.screenX + 9) + pixels;
    }
    int32_t yIn() const { return GetParam().onPanel ? 280 : screenLayout.entryY + 10; }
};

TEST_P(ScrolledFieldPointer, AClickThatDoesNotMovePlacesTheCaretAndSelectsNothing) {
    ASSERT_EQ(caret(), GetParam().length);
    const int32_t x = xAt(100);
    // The expected caret is read before the press, in the view then on the screen. The press moves
    // the caret, and a view scrolled to follow it would put another character at the same x.
    const int32_t expected = getInputCaretAt(x, yIn());
    ASSERT_GT(expected, 0);
    pushInputAction(CLICK, 1, x, yIn());
    pushInputAction(DRAG_END, 1, x, yIn());
    processInputActions();
    EXPECT_EQ(caret(), expected);
    EXPECT_EQ(liveGame.inputAnchor, expected);
    EXPECT_EQ(liveGame.inputEnd, expected);
    // With anchor and end equal, X is inserted instead of replacing text, so the length grows by
    // exactly one.
    pushInputAction(TEXT, 'X', 0, 0);
    processInputActions();
    EXPECT_EQ(static_cast<int32_t>(field().size()), GetParam().length + 1);
    EXPECT_EQ(field()[expected], 'X');
}

TEST_P(ScrolledFieldPointer, ADragSelectsWhatThePointerPassedOver) {
    const int32_t from = xAt(60), to = xAt(200);
    // Both ends are looked up before the press, since the whole drag is measured in the view that
    // was showing then.
    const int32_t start = getInputCaretAt(from, yIn()), end = getInputCaretAt(to, yIn());
    ASSERT_LT(start, end);
    const int32_t view = activeFieldWindowStart();
    // A start above 0 proves that the field really is scrolled; at 0 the check that the view holds
    // would show little.
    ASSERT_GT(view, 0);
    pushInputAction(CLICK, 1, from, yIn());
    // The press is drained alone so that the view can be checked in the middle of the drag, before
    // the pointer moves.
    processInputActions();
    EXPECT_EQ(activeFieldWindowStart(), view); // the view holds while the drag runs
    pushInputAction(POINTER, 0, xAt(130), yIn());
    pushInputAction(POINTER, 0, to, yIn());
    pushInputAction(DRAG_END, 1, to, yIn());
    processInputActions();
    EXPECT_EQ(liveGame.inputAnchor, start);
    EXPECT_EQ(liveGame.inputEnd, end);
    EXPECT_EQ(caret(), end);
    EXPECT_EQ(liveGame.inputDragging, 0);
}

INSTANTIATE_TEST_SUITE_P(Fields, ScrolledFieldPointer,
                         testing::Values(ScrolledField{"CommandLine", false, 60},
                                         ScrolledField{"SlotName", true, 40}),
                         [](const testing::TestParamInfo<ScrolledField>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Dispatcher, PanelKeysAndToggle) {
    pushInputAction(TOGGLE_GLYPH, 0, 0, 0);
    EXPECT_TRUE(processInputActions());
    EXPECT_EQ(liveGame.glyphToggle, 1);
    pushInputAction(OPEN_SAVE, 9, 0, 0);
    EXPECT_TRUE(processInputActions());
    EXPECT_EQ(liveGame.activeScreen, ScreenSaveLoadPanel);
    pushInputAction(TOGGLE_GLYPH, 0, 0, 0);
    pushInputAction(ACCEPT, 13, 0, 0);
    // In this state the panel ignores both actions, so the pass has nothing to redraw and the
    // glyph toggle keeps the value set before the panel opened.
    EXPECT_FALSE(processInputActions());
    EXPECT_EQ(liveGame.glyphToggle, 1);
    type("slot");
    processInputActions();
    // Only the last four characters are compared, because the field may already hold a name when
    // the panel opens.
    EXPECT_EQ(liveGame.slotField.substr(liveGame.slotField.size() - 4), "slot");
    // CANCEL goes back to the screen the panel was opened from, here the splash, and does not
    // start play.
    pushInputAction(CANCEL, 27, 0, 0);
    EXPECT_TRUE(processInputActions());
    EXPECT_EQ(liveGame.activeScreen, ScreenHelpSplash);
}

TEST_F(Dispatcher, ContextMenuStaysInsideTheWindow) {
    // The last pixel inside the command box's lower right corner, where a menu opened at the
    // pointer has the least room.
    const int entryRight = screenLayout.screenX + screenLayout.entryWidth - 1;
    const int entryBottom = screenLayout.entryY + styleMetric(MetricEntryHeight) - 1;
    pushInputAction(CONTEXT_MENU, 2, entryRight, entryBottom);
    processInputActions();
    EXPECT_EQ(liveGame.menuOpen, 1);
    EXPECT_EQ(liveGame.menuKind, MenuInput);
    EXPECT_EQ(liveGame.menuY, 664);
    // The menu is 208 wide and may reach x 958 at most, so its left edge is held at 958 - 208 =
    // 750. An entryRight of 800 would give 1008 and be pulled back to 750; 700 would give 908 and
    // stay.
    EXPECT_EQ(liveGame.menuX, entryRight + 208 > 958 ? 750 : entryRight);
    // The first menu is still open here; a second CONTEXT_MENU moves it and switches its kind
    // instead of merely closing it.
    pushInputAction(CONTEXT_MENU, 2, screenLayout.screenX + screenLayout.screenW - 2, 40);
    processInputActions();
    EXPECT_EQ(liveGame.menuKind, MenuOutput);
    EXPECT_EQ(liveGame.menuX, 750);
    EXPECT_EQ(liveGame.outputSelectionActive, 1);
    pushInputAction(CLICK, 1, 5, 5); // outside every entry: closes, does nothing else
    processInputActions();
    EXPECT_EQ(liveGame.menuOpen, 0);
}

// Passes of the main loop over the framebuffer window's input: a poll, then
// the drain; true when the drain asks for a redraw.
class WindowPasses : public Dispatcher {
  protected:
    void SetUp() override {
        Dispatcher::SetUp();
        ASSERT_EQ(openFramebufferScreen(960, 768, 32, 1, 1), 0);
        // Input recorded before this window opened must not reach the first poll.
        resetFramebufferInput();
        pass(); // the first mouse reading only arms the pointer snapshot
    }
    void TearDown() override {
        closeFramebufferScreen();
        Dispatcher::TearDown();
    }
    // The poll must come first: it turns the recorded window events into queued actions, which the
    // drain then applies in the same pass.
    static bool pass() {
        pollInput();
        return processInputActions();
    }
    // A height inside the active field: the slot name's on the panel, else the command box's.
    static int32_t fieldY() { return isSaveLoadPanelOpen() ? 280 : screenLayout.entryY + 10; }
    // The first x in the active field that puts the caret at `caret`.
    static int32_t xOfCaret(int32_t caret) {
        const bool panel = isSaveLoadPanelOpen();
        const int32_t left = panel ? savePanelLeft() + 17 : screenLayout.screenX;
        const int32_t right = panel ? savePanelLeft() + styleMetric(MetricPanelWidth) - 17
                                    : screenLayout.screenX + screenLayout.entryWidth;
        for (int32_t x = left; x < right; ++x)
            if (getInputCaretAt(x, fieldY()) == caret) return x;
        ADD_FAILURE() << "no x puts the caret at " << caret;
        return 0;
    }
};

// The context menu's highlight follows the pointer from entry to entry, and
// only a move to another entry (or off the menu) asks for a redraw.
TEST_F(WindowPasses, TheContextMenuHighlightFollowsThePointer) {
    recordFramebufferKey(WindowKeyPress, 28, 13, 0x0D); // Enter starts play
    recordFramebufferKey(WindowKeyRelease, 28, 0, 0x0D);
    pass();
    ASSERT_EQ(liveGame.activeScreen, ScreenGame);
    recordFramebufferPointer(300, 700); // in the command box
    recordFramebufferButton(ButtonRight, true);
    EXPECT_TRUE(pass());
    // The release gets a pass of its own, so it arrives when the menu is already open and must
    // leave it open.
    recordFramebufferButton(ButtonRight, false);
    pass();
    ASSERT_EQ(liveGame.menuOpen, 1);
    ASSERT_EQ(liveGame.menuKind, MenuInput);
    EXPECT_EQ(liveGame.menuHover, -1);
    // Entries 32 pixels high from 3 below the menu's top, 3 to 204 across.
    const struct {
        int32_t dx, dy, hover;
        bool redraw;
    } moves[] = {
        {20, 10, 0, true},   {150, 30, 0, false}, {20, 80, 2, true},    {20, 40, 1, true},
        {200, 60, 1, false}, {250, 40, -1, true}, {260, 50, -1, false}, {5, 4, 0, true},
    };
    // The order of the rows counts, because each redraw is judged against the row before: {150,
    // 30} is still on entry 0 and {260, 50} still off the menu, so neither redraws.
    for (const auto& m : moves) {
        const int32_t x = liveGame.menuX + m.dx, y = liveGame.menuY + m.dy;
        recordFramebufferPointer(x, y);
        EXPECT_EQ(pass(), m.redraw) << "at " << m.dx << "," << m.dy;
        EXPECT_EQ(liveGame.menuHover, m.hover) << "at " << m.dx << "," << m.dy;
        ASSERT_EQ(liveGame.menuOpen, 1);
    }
}

// A press in the command line whose release is lost, with a pass of over 512
// actions dropped whole, leaves that drag running. The next press, on the
// output pane or beside every control, ends it: a drag over the output pane
// then leaves the command line's caret and selection alone, and the next key
// goes in where the first press put the caret.
struct StrayPress {
    const char* name;
    bool onOutputPane; // else at the status line's height, outside every control
};

// GoogleTest finds this overload by argument-dependent lookup and shows the name in its output;
// without it the struct's raw bytes are printed.
void PrintTo(const StrayPress& press, std::ostream* out) {
    *out << press.name;
}

class LostRelease : public WindowPasses, public testing::WithParamInterface<StrayPress> {};

TEST_P(LostRelease, ThenAPressOutsideTheFieldEndsTheDrag) {
    const std::string line = "take the brass lantern";
    pushInputAction(ACCEPT, 13, 0, 0); // the empty line that starts play
    type(line);
    processInputActions();
    const int32_t pressY =
        GetParam().onOutputPane ? screenLayout.screenY + 40 : screenLayout.hudY + 2;
    // Guards the layout: if pressY fell on another control, the case would exercise a different
    // path from the one its name states.
    ASSERT_EQ(isInOutputPane(300, pressY), GetParam().onOutputPane);
    ASSERT_FALSE(isInInputField(300, pressY));
    recordFramebufferPointer(xOfCaret(3), screenLayout.entryY + 10);
    recordFramebufferButton(ButtonLeft, true);
    pass();
    ASSERT_EQ(liveGame.commandCaret, 3);
    // These 513 key repeats overfill the queue in the same poll as the button release below, so
    // the release is thrown away with them.
    for (int i = 0; i < 513; ++i)
        recordFramebufferKey(WindowKeyRepeat, 30, 'a', 'A');
    recordFramebufferPointer(300, pressY);
    recordFramebufferButton(ButtonLeft, false);
    EXPECT_FALSE(pass());
    ASSERT_EQ(liveGame.inputDragging, 1); // the release went with the flood
    // The window has seen the button go up, so this is a new press, made at pressY, and it is what
    // has to end the stale drag.
    recordFramebufferButton(ButtonLeft, true);
    pass();
    // The x belongs to caret 17 of the command line while the y lies on the output pane. If the
    // old drag were still running, the caret would follow to 17.
    recordFramebufferPointer(xOfCaret(17), screenLayout.screenY + 60);
    pass();
    recordFramebufferButton(ButtonLeft, false);
    pass();
    EXPECT_EQ(liveGame.commandCaret, 3);
    EXPECT_EQ(liveGame.inputAnchor, liveGame.inputEnd);
    recordFramebufferKey(WindowKeyPress, 45, 'X', 'X');
    pass();
    // With the caret still at 3, X lands behind "tak" and the line reads "takXe the brass
    // lantern".
    EXPECT_EQ(liveGame.commandLine, "takX" + line.substr(3));
}

INSTANTIATE_TEST_SUITE_P(Places, LostRelease,
                         testing::Values(StrayPress{"OnTheOutputPane", true},
                                         StrayPress{"BesideEveryControl", false}),
                         [](const testing::TestParamInfo<StrayPress>& info) {
                             return std::string(info.param.name);
                         });

// A press in the field starts a drag at character 5; then a step; then the
// pointer goes to character 12 and is released there. A step that ends the drag
// leaves the caret where it put it, with nothing selected, so the next letter
// goes in there; a Shift move keeps the drag, and the pointer selects from 5.
void act(uint8_t code, int32_t arg) {
    // For the motion keys and DELETE `arg` is the Shift state, for TEXT the character. Each call
    // is a pass of its own.
    pushInputAction(code, arg, 0, 0);
    processInputActions();
}

void clickAt(int32_t x, int32_t y) {
    // ASSERT_FALSE returns from this helper only: on failure no click is sent, but the caller
    // carries on.
    ASSERT_FALSE(isInInputField(x, y));
    pushInputAction(CLICK, 1, x, y);
    processInputActions();
}

// One action run in the middle of a drag, with the outcome. Backspace at 5 removes the e and ends
// the drag at 4, so X gives "abcdX" followed by f. After ShiftLeft the drag lives on: releasing at
// 12 selects "fghijkl", and X replaces those seven letters.
struct DragStep {
    const char* name;
    void (*run)();
    // False for history recall and the click on the output pane, which are tried on the command
    // line only.
    bool onPanelToo;
    int32_t anchor, caret; // after the release
    const char* typed;     // the field once X is typed
};

// clang-format off
const DragStep dragSteps[] = {
    {"Backspace",   [] { act(BACKSPACE, 8); }, true, 4, 4, "abcdXfghijklmnopqrst"},
    {"Delete",      [] { act(DELETE, 0); },    true, 5, 5, "abcdeXghijklmnopqrst"},
    {"ShiftDelete", [] { act(DELETE, 1); },    true, 5, 5, "abcdeXghijklmnopqrst"},
    {"Left",        [] { act(LEFT, 0); },      true, 4, 4, "abcdXefghijklmnopqrst"},
    {"Right",       [] { act(RIGHT, 0); },     true, 6, 6, "abcdefXghijklmnopqrst"},
    {"Home",        [] { act(HOME, 0); },      true, 0, 0, "Xabcdefghijklmnopqrst"},
    {"End",         [] { act(END, 0); },       true, 20, 20, "abcdefghijklmnopqrstX"},
    {"TypedLetter", [] { act(TEXT, 'y'); },    true, 6, 6, "abcdeyXfghijklmnopqrst"},
    {"Paste",       [] { ASSERT_TRUE(setClipboardText("zz")); act(PASTE, 22); },
                                               true, 7, 7, "abcdezzXfghijklmnopqrst"},
    {"HistoryUp",   [] { act(HISTORY_UP, 0); },   false, 20, 20, "OPEN THE WOODEN DOORX"},
    {"HistoryDown", [] { act(HISTORY_DOWN, 0); }, false, 19, 19, "TAKE THE BRASS LAMPX"},
    {"ClickOnTheOutputPane",
     [] { ASSERT_TRUE(isInOutputPane(300, screenLayout.screenY + 40));
          clickAt(300, screenLayout.screenY + 40); },
                                               false, 5, 5, "abcdeXfghijklmnopqrst"},
    // At the status line's height, or on the panel between the name field and the slot list.
    {"ClickBesideEveryControl",
     [] { isSaveLoadPanelOpen() ? clickAt(savePanelLeft() + 100, 330)
                                : clickAt(300, screenLayout.hudY + 2); },
                                               true, 5, 5, "abcdeXfghijklmnopqrst"},
    {"FocusLoss",   [] { recordFramebufferFocusLost(); pollInput(); processInputActions(); },
                                               true, 5, 5, "abcdeXfghijklmnopqrst"},
    {"ShiftLeft",   [] { act(LEFT, 1); },      true, 5, 12, "abcdeXmnopqrst"},
    {"ShiftRight",  [] { act(RIGHT, 1); },     true, 5, 12, "abcdeXmnopqrst"},
    {"ShiftHome",   [] { act(HOME, 1); },      true, 5, 12, "abcdeXmnopqrst"},
    {"ShiftEnd",    [] { act(END, 1); },       true, 5, 12, "abcdeXmnopqrst"},
};
// clang-format on

struct DragCase {
    const DragStep* step;
    bool onPanel;
};

std::vector<DragCase> dragCases() {
    std::vector<DragCase> cases;
    // Bound by reference because DragCase keeps the address; a loop copy would leave that pointer
    // dangling.
    for (const DragStep& step : dragSteps) {
        cases.push_back({&step, false});
        if (step.onPanelToo) cases.push_back({&step, true});
    }
    return cases;
}

void PrintTo(const DragCase& c, std::ostream* out) {
    *out << c.step->name << (c.onPanel ? " on the slot name" : " on the command line");
}

class DragThenStep : public WindowPasses, public testing::WithParamInterface<DragCase> {
  protected:
    void SetUp() override {
        WindowPasses::SetUp();
        // The history is a global outside liveGame, so rebuilding the game state does not give it
        // a known content.
        commandHistory = CommandHistory{};
        pushCommandHistory("open the wooden door");
        pushCommandHistory("take the brass lamp");
        // Pushing leaves the cursor past the newest entry. From 0, up is held at the first entry
        // and recalls OPEN THE WOODEN DOOR, while down steps to entry 1, TAKE THE BRASS LAMP.
        commandHistory.cursor = 0;
        act(ACCEPT, 13); // the empty line that starts play
        if (GetParam().onPanel) {
            act(OPEN_SAVE, 0);
            liveGame.slotField.clear();
            liveGame.slotCaret = 0;
        }
        type("abcdefghijklmnopqrst");
        processInputActions();
    }
    void TearDown() override {
        commandHistory = CommandHistory{};
        WindowPasses::TearDown();
    }
};

TEST_P(DragThenStep, ThePointerSelectsOnlyWhileTheDragRuns) {
    const DragStep& step = *GetParam().step;
    pushInputAction(CLICK, 1, xOfCaret(5), fieldY());
    processInputActions();
    ASSERT_EQ(getInputCaret(), 5);
    ASSERT_EQ(liveGame.inputDragging, 1);
    step.run();
    // Looked up after the step, which may have changed the text or scrolled the view; an x found
    // earlier could belong to another character.
    const int32_t x = xOfCaret(12);
    pushInputAction(POINTER, 0, x, fieldY());
    pushInputAction(DRAG_END, 1, x, fieldY());
    processInputActions();
    EXPECT_EQ(liveGame.inputAnchor, step.anchor);
    EXPECT_EQ(liveGame.inputEnd, step.caret);
    EXPECT_EQ(getInputCaret(), step.caret);
    act(TEXT, 'X');
    EXPECT_EQ(activeInputField(), step.typed);
}

INSTANTIATE_TEST_SUITE_P(Steps, DragThenStep, testing::ValuesIn(dragCases()),
                         [](const testing::TestParamInfo<DragCase>& info) {
                             // A step can run on both fields, and parameter names must be unique
                             // within a suite, so the field is part of the name.
                             return std::string(info.param.step->name) +
                                    (info.param.onPanel ? "_SlotName" : "_CommandLine");
                         });

TEST_F(Dispatcher, CopyAndPasteThroughTheClipboard) {
    type("take lamp");
    pushInputAction(SELECT_ALL, 1, 0, 0);
    pushInputAction(COPY, 3, 0, 0);
    processInputActions();
    EXPECT_EQ(logCount("Clipboard: copied input selection (9 bytes)"), 1);
    // END drops the selection and puts the caret at 9. Without it the paste would replace the
    // selected text and leave a single "take lamp".
    pushInputAction(END, 0, 0, 0);
    pushInputAction(PASTE, 22, 0, 0);
    processInputActions();
    EXPECT_EQ(liveGame.commandLine, "take lamptake lamp");
    EXPECT_EQ(logCount("Clipboard: pasted into input field"), 1);
    // HOME leaves nothing selected, so the copy behind it is refused with a log line.
    pushInputAction(HOME, 0, 0, 0);
    pushInputAction(COPY, 3, 0, 0);
    processInputActions();
    EXPECT_EQ(
        logCount("Clipboard: copy ignored, input selection is empty (use Ctrl+A or Shift+Arrow)"),
        1);
}
} // namespace
