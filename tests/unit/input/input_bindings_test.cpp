/*
 * Compiles keyboard and mouse microcode into the global inputBindings tables and checks which
 * texts are accepted and what they bind, then exercises the action queue and the shortcut latches.
 * Most tests write a temporary file and compile that single file, while compileInputMicrocode
 * takes a directory, clears the input state and reads the keyboard file before the mouse file.
 * Bindings, queue, history and latches are globals with no fixture to reset them, so a test sets
 * up the state it relies on itself.
 */
#include "input/input_bindings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/game_state.h"
#include "input/command_history.h"
#include "input/input_dispatch.h"
#include "input/input_queue.h"

namespace {
// The process id keeps test processes that run at the same time from overwriting each other's
// files. The name may contain a folder, which must already exist because the stream creates none
// and the failure would go unnoticed.
std::string writeTemp(const std::string& name, const std::string& contents) {
    std::string path = testing::TempDir() + std::to_string(getpid()) + "-" + name;
    // Binary mode keeps CR LF as written. The temporary stream is closed at the end of this
    // statement, so the contents are on file before the path is returned.
    std::ofstream(path, std::ios::binary) << contents;
    return path;
}

// Reuses one file name, so a call replaces the text of the one before.
bool compileText(const std::string& text, InputFileKind kind) {
    return compileInputMicrocodeFile(writeTemp("bindings.mcode", text), kind);
}

struct FileCase {
    const char* text;
    InputFileKind kind;
    bool accepted;
};

class InputMicrocodeFile : public testing::TestWithParam<FileCase> {};

TEST_P(InputMicrocodeFile, AcceptsOrRejects) {
    EXPECT_EQ(compileText(GetParam().text, GetParam().kind), GetParam().accepted)
        << GetParam().text;
}

// A file with a version and no binding is refused, yet one binding to NOP is enough. Keys stop at
// 255, a range may not run backwards, and a keyboard line is refused in a mouse file and the
// reverse. Mouse button 3 is refused while 4 is accepted, so the number is not a simple count.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputMicrocodeFile,
    testing::Values(FileCase{"VERSION|1\n", InputFileKeyboard, false},
                    FileCase{"VERSION|1\nKEY|13|NOP\n", InputFileKeyboard, true},
                    FileCase{"VERSION|01\nKEY|13|ACCEPT\n", InputFileKeyboard, true},
                    FileCase{"VERSION|2\nKEY|13|ACCEPT\n", InputFileKeyboard, false},
                    FileCase{"VERSION|1.0\nKEY|13|ACCEPT\n", InputFileKeyboard, false},
                    FileCase{"VERSION|1\nVERSION|1\nKEY|13|ACCEPT\n", InputFileKeyboard, false},
                    FileCase{"KEY|13|ACCEPT\nVERSION|1\n", InputFileKeyboard, false},
                    FileCase{"VERSION|1\nKEY|256|TEXT\n", InputFileKeyboard, false},
                    FileCase{"VERSION|1\nKEY||TEXT\n", InputFileKeyboard, false},
                    FileCase{"VERSION|1\nKEY|65|BOGUS\n", InputFileKeyboard, false},
                    FileCase{"VERSION|1\nRANGE|66|65|TEXT\n", InputFileKeyboard, false},
                    FileCase{"VERSION|1\nRANGE|32|x|TEXT\n", InputFileKeyboard, false},
                    FileCase{"VERSION|1\nMOUSE|1|CLICK\n", InputFileKeyboard, false},
                    FileCase{"VERSION|1\nKEY|13|ACCEPT\n", InputFileMouse, false},
                    FileCase{"VERSION|1\nMOUSE|3|CLICK\n", InputFileMouse, false},
                    FileCase{"VERSION|1\nMOUSE|4|CLICK\n", InputFileMouse, true},
                    FileCase{"VERSION|1\nWHEEL|up|SCROLL_UP\n", InputFileMouse, true},
                    FileCase{"VERSION|1\nWHEEL|LEFT|SCROLL_UP\n", InputFileMouse, false},
                    FileCase{"VERSION|1\n\t# tab before a hash\nKEY|13|ACCEPT\n", InputFileKeyboard,
                             false},
                    FileCase{"  # indented comment\r\nVERSION|1\r\nKEY|13|ACCEPT\r\n",
                             InputFileKeyboard, true}));

// A refused line refuses the whole file, however many lines before it bound
// keys or buttons, and whatever valid lines follow it.
struct BadLineAfterBindings {
    InputFileKind kind;
    const char* rest; // after the valid bindings of the kind
};
// Some entries put a valid line after the bad one, to catch a compiler that reports the result of
// the last line instead of the first failure.
const BadLineAfterBindings badLinesAfterBindings[] = {
    {InputFileKeyboard, "KEY|256|TEXT\n"},
    {InputFileKeyboard, "KEY|65|BOGUS\nKEY|8|BACKSPACE\n"},
    {InputFileKeyboard, "RANGE|66|65|TEXT\n"},
    {InputFileKeyboard, "MOUSE|1|CLICK\n"},
    {InputFileKeyboard, "VERSION|1\nKEY|8|BACKSPACE\n"},
    {InputFileKeyboard, "\t# tab before a hash\n"},
    {InputFileMouse, "MOUSE|3|CLICK\n"},
    {InputFileMouse, "WHEEL|LEFT|SCROLL_UP\nMOUSE|4|CLICK\n"},
    {InputFileMouse, "KEY|13|ACCEPT\n"},
    {InputFileMouse, "BUTTON|1|CLICK\n"},
};

TEST(InputMicrocode, ABadLineAfterBindingsRefusesTheFile) {
    for (const BadLineAfterBindings& c : badLinesAfterBindings) {
        const std::string bindings =
            c.kind == InputFileKeyboard
                ? "VERSION|1\nRANGE|32|126|TEXT\nKEY|13|ACCEPT\nEXT|72|HISTORY_UP\n"
                : "VERSION|1\nMOUSE|1|CLICK\nRELEASE|1|DRAG_END\nWHEEL|UP|SCROLL_UP\n"
                  "MOVE|POINTER\n";
        // Shows that the bindings are valid by themselves, so the refusal that follows can come
        // from nothing but the added lines.
        ASSERT_TRUE(compileText(bindings, c.kind)) << bindings;
        EXPECT_FALSE(compileText(bindings + c.rest, c.kind)) << bindings << c.rest;
    }
}

TEST(InputMicrocode, BindsWhatTheLinesSay) {
    // This function expects a directory, and one that does not exist has to fail rather than leave
    // everything unbound in silence.
    ASSERT_TRUE(compileInputMicrocode(testing::TempDir() + "missing") == false);
    ASSERT_TRUE(compileText("VERSION|1\nkey|65|text\nRANGE|32|34|ACCEPT\nEXT|72|HISTORY_UP\n"
                            "KEY|65|Backspace\n",
                            InputFileKeyboard));
    EXPECT_EQ(inputBindings.keyTable[65], BACKSPACE); // the later line wins
    // A range includes both ends: 32|34 binds 32 and 34, and 35 stays at NOP.
    EXPECT_EQ(inputBindings.keyTable[32], ACCEPT);
    EXPECT_EQ(inputBindings.keyTable[34], ACCEPT);
    EXPECT_EQ(inputBindings.keyTable[35], NOP);
    EXPECT_EQ(inputBindings.extTable[72], HISTORY_UP);

    ASSERT_TRUE(compileText("VERSION|1\nMOVE|POINTER\nRELEASE|2|DRAG_END\n", InputFileMouse));
    EXPECT_EQ(inputBindings.mouseMove, POINTER);
    // The table index is not the button number: RELEASE|2 fills slot 1, just as MOUSE|1 fills slot
    // 0.
    EXPECT_EQ(inputBindings.mouseRelease[1], DRAG_END);
    // MOVE has no number field, so its action is normally the second field; when a third is
    // present, that one is bound.
    ASSERT_TRUE(compileText("VERSION|1\nMOVE|POINTER|CLICK\n", InputFileMouse));
    EXPECT_EQ(inputBindings.mouseMove, CLICK);
}

TEST(InputMicrocode, ActionNamesIgnoreCaseAndBlanks) {
    EXPECT_EQ(actionCodeFromName(" text "), TEXT);
    EXPECT_EQ(actionCodeFromName("Context_Menu"), CONTEXT_MENU);
    // The literal numbers pin the action codes, so renumbering the actions fails here.
    EXPECT_EQ(actionCodeFromName("DRAG_END"), 22);
    EXPECT_EQ(actionCodeFromName("PASTE"), 23);
    EXPECT_EQ(actionCodeFromName(""), -1);
}

TEST(InputMicrocode, CompileResetsTheInputStateAndStopsAtABadKeyboardFile) {
    // Has to spell the same path that writeTemp builds from "mc-reset/...", or the files would
    // land in another folder.
    std::string dir = testing::TempDir() + std::to_string(getpid()) + "-mc-reset";
    // A mouse file left by an earlier run with the same process id would let the first compile
    // succeed.
    std::remove((dir + "/mouse.mcode").c_str());
    ASSERT_EQ(system(("mkdir -p " + dir).c_str()), 0);
    writeTemp("mc-reset/keyboard.mcode", "VERSION|1\nKEY|13|ACCEPT\n");
    // Sets values other than the reset ones, so the checks below cannot pass by accident.
    quitRequested = 1;
    inputQueue.count = 7;
    inputQueue.overflow = 1;
    commandHistory.count = 3;
    liveGame.menuOpen = 1;
    // The compile fails, but the reset must have happened all the same.
    EXPECT_FALSE(compileInputMicrocode(dir)); // no mouse.mcode
    EXPECT_EQ(quitRequested, 0);
    EXPECT_EQ(inputQueue.count, 0);
    EXPECT_EQ(inputQueue.overflow, 0);
    EXPECT_EQ(commandHistory.count, 0);
    EXPECT_EQ(liveGame.menuOpen, 0);
    EXPECT_EQ(liveGame.menuHover, -1);
    writeTemp("mc-reset/mouse.mcode", "VERSION|1\nMOUSE|1|CLICK\n");
    EXPECT_TRUE(compileInputMicrocode(dir));
    // The mouse file from the previous step is still valid and would bind button 1 again, so NOP
    // shows both that the old bindings were cleared and that the failed keyboard file ended the
    // compile.
    writeTemp("mc-reset/keyboard.mcode", "VERSION|1\n");
    EXPECT_FALSE(compileInputMicrocode(dir));
    EXPECT_EQ(inputBindings.mouseDown[0], NOP); // mouse.mcode was not read
}

TEST(InputMicrocode, ShippedFilesCompile) {
    // The folder macro has to be a string literal, since it is joined to the next literal at
    // compile time.
    ASSERT_TRUE(compileInputMicrocode(QUORVEX_SOURCE_DIR "/microcode"));
    EXPECT_EQ(inputBindings.keyTable[13], ACCEPT);
    // Keys are indexed by character code, so 'a' is slot 97.
    EXPECT_EQ(inputBindings.keyTable['a'], TEXT);
    EXPECT_EQ(inputBindings.keyTable[3], COPY);
    EXPECT_EQ(inputBindings.mouseRelease[0], DRAG_END);
}

TEST(InputQueue, OverflowDropsTheRestAndIsFlagged) {
    inputQueue.count = 0;
    inputQueue.overflow = 0;
    for (int i = 0; i < 512; ++i)
        EXPECT_EQ(pushInputAction(TEXT, 65, 0, 0), i + 1);
    EXPECT_EQ(inputQueue.overflow, 0);
    // The 513th push is refused but returns 1, the same value as the very first push, so callers
    // have to look at the overflow flag to notice the loss.
    EXPECT_EQ(pushInputAction(TEXT, 66, 0, 0), 1);
    EXPECT_EQ(inputQueue.count, 512);
    EXPECT_EQ(inputQueue.overflow, 1);
    // The last slot still holds 65: the refused action, with 66, did not overwrite it.
    EXPECT_EQ(inputQueue.entries[511].arg, 65);
    // The queue is global, so it is emptied again for whatever test runs next in this process.
    inputQueue.count = 0;
    inputQueue.overflow = 0;
}

TEST(InputQueue, ShortcutLatches) {
    shortcutLatches = ShortcutLatches{1, 1, 1};
    // Code 2 belongs to no shortcut, so the sum of the three flags stays at 3.
    releaseShortcutLatch(2);
    EXPECT_EQ(shortcutLatches.selectAllHeld + shortcutLatches.copyHeld + shortcutLatches.pasteHeld,
              3);
    releaseShortcutLatch(3);
    EXPECT_EQ(shortcutLatches.copyHeld, 0);
    // Code 0 releases the latches that are still held, not a single one.
    releaseShortcutLatch(0);
    EXPECT_EQ(shortcutLatches.selectAllHeld + shortcutLatches.pasteHeld, 0);
    // Code 22 maps to slot 2, while a code without a shortcut gives -1, which must not be used as
    // an index.
    EXPECT_EQ(shortcutSlotOf(22), 2);
    EXPECT_EQ(shortcutSlotOf(2), -1);
}
} // namespace
