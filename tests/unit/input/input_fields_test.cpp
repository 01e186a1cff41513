/*
 * Checks the editing rules of the text fields and the command history by direct calls, with no
 * action queue in between. Tests set text, caret and selection in the global game state, call an
 * editing function and compare the result. The active screen decides which field is edited and
 * where pasted text is cut: at 250 characters for the command line and 64 on the save panel. The
 * history tests empty the shared history first, then push and recall lines.
 */
#include "input/input_fields.h"

#include <gtest/gtest.h>

#include <string>

#include "core/game_state.h"
#include "input/command_history.h"
#include "input/input_bindings.h"

namespace {
class InputFields : public testing::Test {
  protected:
    // ScreenGame makes the command line the active field; tests of the slot name switch to the
    // save panel themselves.
    void SetUp() override {
        constructGameState(liveGame);
        liveGame.activeScreen = ScreenGame;
    }
    void TearDown() override { constructGameState(liveGame); }

    // Writes the fields without any check, so a test can start from positions outside the text.
    void setCommand(const std::string& text, int caret, int anchor, int end) {
        liveGame.commandLine = text;
        liveGame.commandCaret = caret;
        liveGame.inputAnchor = anchor;
        liveGame.inputEnd = end;
    }
};

TEST_F(InputFields, FullFieldTakesNoMoreButASelectionIsReplaced) {
    setCommand(std::string(250, 'x'), 250, 250, 250);
    insertTextAtCaret("y");
    EXPECT_EQ(liveGame.commandLine, std::string(250, 'x'));
    // The five selected characters come out first, leaving 245 and room for five, so "abcde" goes
    // in, "fgh" is cut and the caret ends at 10 + 5 = 15.
    setCommand(std::string(250, 'x'), 10, 10, 15);
    insertIntoInputField("abcdefgh");
    EXPECT_EQ(liveGame.commandLine.size(), 250u);
    EXPECT_EQ(liveGame.commandLine.substr(10, 5), "abcde");
    EXPECT_EQ(liveGame.commandCaret, 15);
    EXPECT_EQ(liveGame.inputAnchor, 15);
}

TEST_F(InputFields, TypingWhileTheOutputSelectionIsActiveInsertsAtTheCaret) {
    setCommand("take lamp", 4, 0, 4);
    // "take" is selected in the command line too, but while the output selection is active typing
    // does not replace it: the text goes in at caret 4.
    liveGame.outputSelectionActive = 1;
    insertTextAtCaret("!");
    EXPECT_EQ(liveGame.commandLine, "take! lamp");
    EXPECT_EQ(liveGame.outputSelectionActive, 0);
}

TEST_F(InputFields, EndedGameRefusesTheCommandLineButNotTheSlotField) {
    liveGame.ended = 1;
    insertTextAtCaret("a");
    EXPECT_EQ(liveGame.commandLine, "");
    // The end of the game locks the command line only, so a slot can still be named afterwards.
    liveGame.activeScreen = ScreenSaveLoadPanel;
    insertTextAtCaret("a");
    EXPECT_EQ(liveGame.slotField, "a");
    EXPECT_EQ(liveGame.slotCaret, 1);
}

// A starting field, one editing key and the expected result. In the cases below expectEnd equals
// expectCaret, because the moving end of a selection is where the caret stands.
struct EditCase {
    const char* text;
    int caret, anchor, end;
    uint8_t action;
    int shift;
    const char* expectText;
    int expectCaret, expectAnchor, expectEnd;
};

class EditKeys : public InputFields, public testing::WithParamInterface<EditCase> {};

TEST_P(EditKeys, ChangeTextCaretAndSelection) {
    const EditCase& c = GetParam();
    setCommand(c.text, c.caret, c.anchor, c.end);
    editInputField(c.action, c.shift);
    EXPECT_EQ(liveGame.commandLine, c.expectText);
    EXPECT_EQ(liveGame.commandCaret, c.expectCaret);
    EXPECT_EQ(liveGame.inputAnchor, c.expectAnchor);
    EXPECT_EQ(liveGame.inputEnd, c.expectEnd);
}

// Deleting works for a selection made in either direction: anchor 3 and end 1 remove "oo" just as
// 1 and 3 do. Plain LEFT or RIGHT jumps to the selection's edge, 1 or 3, without a further step,
// while Shift with LEFT moves the caret from 3 to 2 and keeps anchor 1.
INSTANTIATE_TEST_SUITE_P(Cases, EditKeys,
                         testing::Values(EditCase{"look", 0, 0, 0, BACKSPACE, 0, "look", 0, 0, 0},
                                         EditCase{"look", 4, 4, 4, DELETE, 0, "look", 4, 4, 4},
                                         EditCase{"look", 4, 4, 4, BACKSPACE, 0, "loo", 3, 3, 3},
                                         EditCase{"look", 1, 1, 1, DELETE, 0, "lok", 1, 1, 1},
                                         EditCase{"look", 3, 1, 3, BACKSPACE, 0, "lk", 1, 1, 1},
                                         EditCase{"look", 3, 3, 1, DELETE, 0, "lk", 1, 1, 1},
                                         EditCase{"look", 3, 1, 3, LEFT, 0, "look", 1, 1, 1},
                                         EditCase{"look", 3, 1, 3, LEFT, 1, "look", 2, 1, 2},
                                         EditCase{"look", 1, 1, 3, RIGHT, 0, "look", 3, 3, 3},
                                         EditCase{"look", 4, 4, 4, RIGHT, 0, "look", 4, 4, 4},
                                         EditCase{"look", 4, 4, 4, HOME, 1, "look", 0, 4, 0},
                                         EditCase{"look", 0, 0, 0, END, 0, "look", 4, 4, 4}));

TEST_F(InputFields, ShiftHomeThenBackspaceEmptiesTheLine) {
    setCommand("LOOK", 4, 4, 4);
    editInputField(HOME, 1);
    editInputField(BACKSPACE, 0);
    EXPECT_EQ(liveGame.commandLine, "");
    EXPECT_EQ(liveGame.commandCaret, 0);
}

TEST_F(InputFields, PastedTextIsSanitised) {
    // The leading line break is dropped, the CR LF pair between the words becomes one space, and
    // so does the final tab.
    EXPECT_EQ(sanitizePastedText("\r\ngo\r\nnorth\t"), "go north ");
    EXPECT_EQ(sanitizePastedText(std::string("\xc8\xff\x01", 3)), "");
    EXPECT_EQ(sanitizePastedText("a  b"), "a  b");
    EXPECT_EQ(sanitizePastedText(std::string(300, 'z')).size(), 250u);
    liveGame.activeScreen = ScreenSaveLoadPanel;
    EXPECT_EQ(sanitizePastedText(std::string(300, 'z')).size(), 64u);
}

TEST_F(InputFields, OutOfRangeCaretFromASaveDoesNotOverrun) {
    // A caret of 99 is pulled back to 3, so d is appended; below, -5 is raised to 0, so DELETE
    // removes the a.
    setCommand("abc", 99, 99, 99);
    insertTextAtCaret("d");
    EXPECT_EQ(liveGame.commandLine, "abcd");
    setCommand("abc", -5, -5, -5);
    editInputField(DELETE, 0);
    EXPECT_EQ(liveGame.commandLine, "bc");
}

class History : public InputFields {
  protected:
    void SetUp() override {
        InputFields::SetUp();
        commandHistory.count = commandHistory.cursor = 0;
    }
};

TEST_F(History, StoresNormalisedUpperCaseLinesOnce) {
    // Once trimmed and upper-cased, the second line equals the one just stored and is not added
    // again; a line of blanks is dropped.
    pushCommandHistory("look");
    pushCommandHistory(" LOOK ");
    pushCommandHistory("   \t ");
    pushCommandHistory("take   lamp");
    ASSERT_EQ(commandHistory.count, 2);
    EXPECT_EQ(commandHistory.entries[0], "LOOK");
    EXPECT_EQ(commandHistory.entries[1], "TAKE LAMP");
    for (int i = 0; i < 65; ++i)
        pushCommandHistory("line " + std::to_string(i));
    EXPECT_EQ(commandHistory.count, 64);
    EXPECT_EQ(commandHistory.entries[0], "LINE 1");
    EXPECT_EQ(commandHistory.entries[63], "LINE 64");
}

TEST_F(History, RecallWalksBackAndForth) {
    for (const char* line : {"a", "b", "c"})
        pushCommandHistory(line);
    std::string seen;
    // Going back stops at the oldest line, giving C, B, A, A. Going forward gives B, C and then an
    // empty line past the newest, which is why `seen` ends in a comma.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(recallCommandHistory(true));
        seen += liveGame.commandLine;
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(recallCommandHistory(false));
        seen += "," + liveGame.commandLine;
    }
    EXPECT_EQ(seen, "CBAA,B,C,");
    EXPECT_EQ(liveGame.commandCaret, 0);
    liveGame.ended = 1;
    EXPECT_FALSE(recallCommandHistory(true));
    EXPECT_EQ(liveGame.commandLine, "");
}
} // namespace
