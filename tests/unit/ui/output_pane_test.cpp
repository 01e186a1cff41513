/*
 * Exercises how the output pane turns the stored transcript into text, visible rows, character
 * positions and copied selections. The tests write directly into the shared liveGame state, and
 * the pane functions then read their input from there. Positions count through the lines joined by
 * newlines, one position per newline, and both point lookup and selection ends use that numbering.
 * The copy tests also point the startup log at a temporary file and read it back.
 */
#include "ui/output_pane.h"

#include "core/startup_log.h"
#include "graphics/presentation_backend.h"
#include "ui_test_support.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

class OutputPane : public uitest::UiTest {
  protected:
    // Entries past the new count keep their old text, so rawLineCount alone marks the end; lines
    // must not outnumber the rawLines entries.
    void setTranscript(const std::vector<std::string>& lines) {
        liveGame.activeScreen = ScreenGame;
        liveGame.rawLineCount = static_cast<int32_t>(lines.size());
        for (size_t i = 0; i < lines.size(); ++i)
            liveGame.rawLines[i] = lines[i];
    }
};

TEST_F(OutputPane, EmptyTranscript) {
    setTranscript({});
    EXPECT_EQ(getOutputPaneText(), "");
    EXPECT_EQ(countWrappedOutputLines(), 1);
    EXPECT_EQ(firstVisibleOutputLine(1), 0);
    for (const auto& p : {std::pair{0, 0}, {500, 300}, {959, 767}})
        EXPECT_EQ(getOutputCharIndexAt(p.first, p.second), 0);
}

TEST_F(OutputPane, PaneTextByScreen) {
    setTranscript({"You wake.", "", "A door."});
    // Help entry 2 is left unset and adds no blank line to the joined text, whereas the empty
    // transcript line above is kept.
    liveGame.help[1] = "Type commands.";
    liveGame.help[3] = "Enter starts.";
    EXPECT_EQ(getOutputPaneText(), "You wake.\n\nA door.");
    liveGame.activeScreen = ScreenSaveLoadPanel;
    EXPECT_EQ(getOutputPaneText(), "You wake.\n\nA door.");
    liveGame.activeScreen = ScreenHelpSplash;
    EXPECT_EQ(getOutputPaneText(), "Type commands.\nEnter starts.");
}

// On the game and panel screens the roll counts back from the newest line: 100 lines, 39 rows and
// roll 5 give 100 - 39 - 5 = 56, and roll 80 gives -19, held at 0. On the help screen it counts
// down from the top, held between 0 and the last line, 99.
struct VisibleCase {
    ScreenKind screen;
    int32_t lines, roll, first;
};

class FirstVisibleLine : public OutputPane, public testing::WithParamInterface<VisibleCase> {};

TEST_P(FirstVisibleLine, FromRollAndScreen) {
    ASSERT_EQ(screenLayout.textRows, 39);
    liveGame.activeScreen = GetParam().screen;
    liveGame.bufferRoll = GetParam().roll;
    EXPECT_EQ(firstVisibleOutputLine(GetParam().lines), GetParam().first);
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstVisibleLine,
                         testing::Values(VisibleCase{ScreenGame, 100, 0, 61},
                                         VisibleCase{ScreenGame, 100, 5, 56},
                                         VisibleCase{ScreenGame, 10, 0, 0},
                                         VisibleCase{ScreenGame, 100, 80, 0},
                                         VisibleCase{ScreenSaveLoadPanel, 100, 0, 61},
                                         VisibleCase{ScreenHelpSplash, 100, 150, 99},
                                         VisibleCase{ScreenHelpSplash, 100, 20, 20},
                                         VisibleCase{ScreenHelpSplash, 100, -3, 0}));

TEST_F(OutputPane, HitTestCoversTheWholeBox) {
    // Worked layout: the box spans x 16 to 943 and y 16 to 671.
    struct {
        int32_t x, y;
        bool in;
    } cases[] = {{16, 16, true},    {15, 16, false},   {16, 15, false}, {943, 671, true},
                 {944, 300, false}, {300, 672, false}, {17, 17, true}};
    liveGame.activeScreen = ScreenGame;
    for (const auto& c : cases)
        EXPECT_EQ(isInOutputPane(c.x, c.y), c.in) << c.x << "," << c.y;
    // The box test still accepts a point with the panel open, but the pointer test refuses it.
    liveGame.activeScreen = ScreenSaveLoadPanel;
    EXPECT_TRUE(isInOutputPane(100, 100));
    EXPECT_FALSE(isPointerInOutputArea(100, 100));
}

TEST_F(OutputPane, CharacterUnderAPoint) {
    // "ABC": A spans 0..13 (midpoint 7), B 14..25 (midpoint 20), C 26..37 (midpoint 32).
    setTranscript({"ABC", "DEF"});
    const int32_t tx = screenLayout.textX, ty = screenLayout.textY;
    struct {
        // Positions are A 0, B 1, C 2, newline 3, D 4, E 5, F 6, end 7. From a letter's midpoint
        // on, the position after it is returned. Rows are 16 pixels high and points outside use
        // the nearest one, so ty + 400 lands on DEF, where tx + 20 gives 4 + 2 = 6.
        int32_t x, y, index;
    } cases[] = {
        {tx + 6, ty, 0},        {tx + 7, ty, 1},           {tx + 19, ty + 15, 1},
        {tx + 20, ty, 2},       {tx + 500, ty, 3},         {tx - 40, ty + 16, 4},
        {tx + 7, ty + 16, 5},   {tx + 500, ty + 16, 7},    {tx + 7, ty - 50, 1},
        {tx + 20, ty + 400, 6}, {INT32_MAX, INT32_MAX, 7}, {INT32_MIN, INT32_MIN, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getOutputCharIndexAt(c.x, c.y), c.index) << c.x - tx << "," << c.y - ty;
}

TEST_F(OutputPane, CharacterUnderAPointFollowsTheScroll) {
    std::vector<std::string> lines;
    // Counting from 100 keeps the numbers at three digits, so each line takes 7 characters plus a
    // newline.
    for (int i = 0; i < 50; ++i)
        lines.push_back("LINE" + std::to_string(100 + i));
    setTranscript(lines);
    liveGame.bufferRoll = 3;
    // 50 lines, 39 rows, rolled back 3: the top row shows line 8, at text position 8 x 8.
    EXPECT_EQ(getOutputCharIndexAt(screenLayout.textX, screenLayout.textY), 64);
}

} // namespace

namespace {

// Binary mode preserves the carriage returns the tests search for; a file that cannot be opened
// reads as an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class OutputCopy : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        savedLogPath = startupLogPath;
        startupLogPath = testing::TempDir() + "output_copy_" + std::to_string(getpid()) + ".log";
        std::remove(startupLogPath.c_str());
        liveGame.activeScreen = ScreenGame;
        liveGame.rawLineCount = 2;
        liveGame.rawLines[0] = "The gate";
        liveGame.rawLines[1] = "is shut.";
    }
    void TearDown() override {
        // Must come before the path is restored, or it would delete the file at the saved path
        // instead.
        std::remove(startupLogPath.c_str());
        startupLogPath = savedLogPath;
        UiTest::TearDown();
    }
    std::string savedLogPath;
};

TEST_F(OutputCopy, CopiesTheSelectionInEitherOrder) {
    struct {
        // The joined text has 17 positions, with the newline at 8. The ends are put in order and
        // held to 0 and 17, the larger one excluded: 12 and 5 copy positions 5 to 11, 7 bytes, and
        // 4 and 400 copy 4 to 16, 13 bytes.
        int32_t anchor, end;
        const char* copied;
        const char* logged;
    } cases[] = {
        {12, 5, "ate\nis ", "Clipboard: copied output selection (7 bytes)"},
        {4, 400, "gate\nis shut.", "Clipboard: copied output selection (13 bytes)"},
        {-3, 3, "The", "Clipboard: copied output selection (3 bytes)"},
    };
    for (const auto& c : cases) {
        // Starting each case without a log means a matching line must come from this copy.
        std::remove(startupLogPath.c_str());
        liveGame.outputAnchor = c.anchor;
        liveGame.outputEnd = c.end;
        copyOutputSelection();
        EXPECT_EQ(getClipboardText(), c.copied);
        const std::string log = readFile(startupLogPath);
        EXPECT_NE(log.find(std::string(c.logged) + "\r\n"), std::string::npos) << log;
    }
}

TEST_F(OutputCopy, EmptySelectionIsIgnored) {
    setClipboardText("before");
    // Both 300 and 400 are held to the text's end at 17, which leaves nothing between them.
    for (const auto& range : {std::pair{6, 6}, {300, 400}}) {
        liveGame.outputAnchor = range.first;
        liveGame.outputEnd = range.second;
        copyOutputSelection();
    }
    EXPECT_EQ(getClipboardText(), "before");
    const std::string line = "Clipboard: copy ignored, output selection is empty (drag to "
                             "select or use Ctrl+A)\r\n";
    const std::string log = readFile(startupLogPath);
    const size_t first = log.find(line);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_NE(log.find(line, first + 1), std::string::npos);

    // Only an active output selection is copied by the checked form.
    liveGame.outputAnchor = 0;
    liveGame.outputEnd = 3;
    // Positions 0 to 3 form a valid range, so the cleared flag alone has to stop this copy.
    liveGame.outputSelectionActive = 0;
    copyOutputSelectionIfActive();
    EXPECT_EQ(getClipboardText(), "before");
    liveGame.outputSelectionActive = 1;
    copyOutputSelectionIfActive();
    EXPECT_EQ(getClipboardText(), "The");
}

} // namespace
