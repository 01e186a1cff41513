#include "input/input_dispatch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>

#include "adventure/action_microcode.h"
#include "core/game_state.h"
#include "core/startup_log.h"
#include "core/transcript.h"
#include "input/command_history.h"
#include "input/input_bindings.h"
#include "input/input_queue.h"
#include "tables/csv_dataset_load.h"
#include "ui/output_pane.h"
#include "ui/style_sheet.h"
#include "ui/widgets.h"

namespace {
class Dispatcher : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(compileStyleMicrocode(QUORVEX_SOURCE_DIR "/style/native-css.mcode"));
        ASSERT_TRUE(compileActionMicrocode(QUORVEX_SOURCE_DIR "/microcode/actions.mcode"));
    }
    void SetUp() override {
        logPath = testing::TempDir() + "dispatch-" + std::to_string(getpid()) + ".log";
        std::ofstream(logPath, std::ios::trunc);
        constructGameState(liveGame);
        ASSERT_TRUE(loadCsvDataset(QUORVEX_SOURCE_DIR "/data/csv"));
        startupLogPath = logPath;
        ASSERT_TRUE(compileInputMicrocode(QUORVEX_SOURCE_DIR "/microcode"));
        enterHelpSplash();
    }
    void TearDown() override {
        startupLogPath.clear();
        inputQueue.count = 0;
        constructGameState(liveGame);
    }

    void type(const std::string& text) {
        for (unsigned char c : text)
            pushInputAction(TEXT, c, 0, 0);
    }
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
    pushInputAction(ACCEPT, 13, 0, 0);
    processInputActions();
    EXPECT_EQ(liveGame.commandLine, "x");
    EXPECT_EQ(liveGame.pendingPrompt, PromptSplash);
}

TEST_F(Dispatcher, OverflowAppliesNothingAndLogsOnce) {
    type(std::string(513, 'a'));
    EXPECT_FALSE(processInputActions());
    EXPECT_EQ(liveGame.commandLine, "");
    EXPECT_EQ(inputQueue.count, 0);
    EXPECT_EQ(inputQueue.overflow, 0);
    EXPECT_EQ(logCount("WARN: input event queue overflow; discarded frame and recovered"), 1);
    type("ab");
    EXPECT_TRUE(processInputActions());
    EXPECT_EQ(liveGame.commandLine, "ab");
}

TEST_F(Dispatcher, QuitStillLetsTheRestOfThePassApply) {
    pushInputAction(QUIT, 0, 0, 0);
    type("n");
    processInputActions();
    EXPECT_EQ(quitRequested, 1);
    EXPECT_EQ(liveGame.commandLine, "n");
}

TEST_F(Dispatcher, ScrollingStopsAtBothEnds) {
    const int lines = countWrappedOutputLines();
    ASSERT_GT(lines, 2);
    for (int i = 0; i < lines + 5; ++i)
        pushInputAction(SCROLL_UP, 1, 0, 0);
    processInputActions();
    EXPECT_EQ(liveGame.bufferRoll, lines - 1);
    for (int i = 0; i < lines + 5; ++i)
        pushInputAction(SCROLL_DOWN, 1, 0, 0);
    processInputActions();
    EXPECT_EQ(liveGame.bufferRoll, 0);
    pushInputAction(SCROLL_DOWN, 1, 0, 0);
    EXPECT_FALSE(processInputActions());
}

// A field scrolled sideways: the press must land in the view on the screen, and
// the release in that same view, however the new caret would scroll it.
struct ScrolledField {
    const char* name;
    bool onPanel;
    int32_t length;
};

class ScrolledFieldPointer : public Dispatcher, public testing::WithParamInterface<ScrolledField> {
  protected:
    void SetUp() override {
        Dispatcher::SetUp();
        if (GetParam().onPanel) {
            pushInputAction(OPEN_SAVE, 0, 0, 0);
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
    const int32_t expected = getInputCaretAt(x, yIn());
    ASSERT_GT(expected, 0);
    pushInputAction(CLICK, 1, x, yIn());
    pushInputAction(DRAG_END, 1, x, yIn());
    processInputActions();
    EXPECT_EQ(caret(), expected);
    EXPECT_EQ(liveGame.inputAnchor, expected);
    EXPECT_EQ(liveGame.inputEnd, expected);
    pushInputAction(TEXT, 'X', 0, 0);
    processInputActions();
    EXPECT_EQ(static_cast<int32_t>(field().size()), GetParam().length + 1);
    EXPECT_EQ(field()[expected], 'X');
}

TEST_P(ScrolledFieldPointer, ADragSelectsWhatThePointerPassedOver) {
    const int32_t from = xAt(60), to = xAt(200);
    const int32_t start = getInputCaretAt(from, yIn()), end = getInputCaretAt(to, yIn());
    ASSERT_LT(start, end);
    const int32_t view = activeFieldWindowStart();
    ASSERT_GT(view, 0);
    pushInputAction(CLICK, 1, from, yIn());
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
    EXPECT_FALSE(processInputActions());
    EXPECT_EQ(liveGame.glyphToggle, 1);
    type("slot");
    processInputActions();
    EXPECT_EQ(liveGame.slotField.substr(liveGame.slotField.size() - 4), "slot");
    pushInputAction(CANCEL, 27, 0, 0);
    EXPECT_TRUE(processInputActions());
    EXPECT_EQ(liveGame.activeScreen, ScreenHelpSplash);
}

TEST_F(Dispatcher, ContextMenuStaysInsideTheWindow) {
    const int entryRight = screenLayout.screenX + screenLayout.entryWidth - 1;
    const int entryBottom = screenLayout.entryY + styleMetric(MetricEntryHeight) - 1;
    pushInputAction(CONTEXT_MENU, 2, entryRight, entryBottom);
    processInputActions();
    EXPECT_EQ(liveGame.menuOpen, 1);
    EXPECT_EQ(liveGame.menuKind, MenuInput);
    EXPECT_EQ(liveGame.menuY, 664);
    EXPECT_EQ(liveGame.menuX, entryRight + 208 > 958 ? 750 : entryRight);
    pushInputAction(CONTEXT_MENU, 2, screenLayout.screenX + screenLayout.screenW - 2, 40);
    processInputActions();
    EXPECT_EQ(liveGame.menuKind, MenuOutput);
    EXPECT_EQ(liveGame.menuX, 750);
    EXPECT_EQ(liveGame.outputSelectionActive, 1);
    pushInputAction(CLICK, 1, 5, 5); // outside every entry: closes, does nothing else
    processInputActions();
    EXPECT_EQ(liveGame.menuOpen, 0);
}

TEST_F(Dispatcher, CopyAndPasteThroughTheClipboard) {
    type("take lamp");
    pushInputAction(SELECT_ALL, 1, 0, 0);
    pushInputAction(COPY, 3, 0, 0);
    processInputActions();
    EXPECT_EQ(logCount("Clipboard: copied input selection (9 bytes)"), 1);
    pushInputAction(END, 0, 0, 0);
    pushInputAction(PASTE, 22, 0, 0);
    processInputActions();
    EXPECT_EQ(liveGame.commandLine, "take lamptake lamp");
    EXPECT_EQ(logCount("Clipboard: pasted into input field"), 1);
    pushInputAction(HOME, 0, 0, 0);
    pushInputAction(COPY, 3, 0, 0);
    processInputActions();
    EXPECT_EQ(
        logCount("Clipboard: copy ignored, input selection is empty (use Ctrl+A or Shift+Arrow)"),
        1);
}
} // namespace
