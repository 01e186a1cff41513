/*
 * Sets up liveGame, composes whole frames into the graphics command queue and compares the queued
 * rectangles with ones built from the same measuring and wrapping functions. Where layering
 * matters, the queue is then presented to a software framebuffer and single pixels are read back.
 * Composing comes before presenting, since the queue is what gets drawn, and each composition
 * empties the queue first. The status line format is also tested alone, without a framebuffer.
 */
#include "ui/frame_composition.h"

#include "ui/output_pane.h"
#include "ui/text_drawing.h"
#include "ui/widgets.h"
#include "ui_test_support.h"

namespace {

using uitest::pixel;
using uitest::Rect;
using uitest::textRects;
using uitest::textRectsIn;

// Opens the framebuffer after the base set-up and closes it before the base tear-down. A failed
// ASSERT in SetUp keeps the test body from running, so no test draws without a framebuffer.
class FrameComposition : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(uitest::openSoftwareFramebuffer());
    }
    void TearDown() override {
        uitest::closeSoftwareFramebuffer();
        UiTest::TearDown();
    }
    // Composes at the given seconds-counter reading and keeps the queued list.
    std::vector<Rect> compose(double now) {
        // Empties the queue, so the returned list holds this frame alone.
        graphics.commandCount = 0;
        composeGameFrame(now);
        // Counts commands, not rectangles: the clear at the start of a frame is a command but does
        // not appear in the returned list.
        composed = graphics.commandCount;
        return uitest::queuedRects();
    }
    void present() {
        presentFrame();
        // A failed ASSERT in a helper ends the helper and not the test, so the pixel checks after
        // it still run.
        ASSERT_EQ(graphics.fault, FaultNone);
    }
    // Fills the raw lines from index 0 and switches to the game screen. Lines left from a longer
    // transcript stay in the array beyond the new count.
    void setTranscript(const std::vector<std::string>& lines) {
        liveGame.activeScreen = ScreenGame;
        liveGame.rawLineCount = static_cast<int32_t>(lines.size());
        for (size_t i = 0; i < lines.size(); ++i)
            liveGame.rawLines[i] = lines[i];
    }
    // The text starts 9 pixels inside the command box. The prompt is measured together with the
    // text, so an overlap between them would be included.
    int32_t caretX(const std::string& beforeCaret) const {
        return screenLayout.screenX + 9 + measureTextWidth2x("> " + beforeCaret);
    }
    int32_t composed = 0;
};

struct StatusCase {
    uint64_t ms, turns;
    const char* text;
};

class StatusLine : public testing::TestWithParam<StatusCase> {};

// 3725000 ms are 1 hour, 2 minutes and 5 seconds. 90061500 ms are one day, 1 hour, 1 minute and
// 1.5 seconds, so each field has to carry into the next.
TEST_P(StatusLine, Format) {
    EXPECT_EQ(formatStatusLine(GetParam().ms, GetParam().turns), GetParam().text);
}

// 86399999 is the last millisecond before the day count rises. The largest 64-bit turn count must
// print in full and unsigned.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusLine,
    testing::Values(StatusCase{3725000, 12, "TIME 00000:01:02:05.000 TURNS 12"},
                    StatusCase{0, 0, "TIME 00000:00:00:00.000 TURNS 0"},
                    StatusCase{2, 1, "TIME 00000:00:00:00.002 TURNS 1"},
                    StatusCase{90061500, 7, "TIME 00001:01:01:01.500 TURNS 7"},
                    StatusCase{86399999, 3, "TIME 00000:23:59:59.999 TURNS 3"},
                    // Days past five digits keep only the last five.
                    StatusCase{100001ull * 86400000ull, 18446744073709551615ull,
                               "TIME 00001:00:00:00.000 TURNS 18446744073709551615"}));

// The clock holds seconds and is rounded to whole milliseconds before it is formatted: 3725.0004 s
// is 3725000.4 ms and shows as 05.000.
TEST_F(FrameComposition, StatusLineShowsThePlayClockAndTurns) {
    struct {
        double seconds;
        uint64_t turns;
        const char* text;
    } cases[] = {
        {3725.0004, 12, "TIME 00000:01:02:05.000 TURNS 12"},
        {0.0025, 1, "TIME 00000:00:00:00.002 TURNS 1"}, // ties go to the even neighbour
        {0.0035, 1, "TIME 00000:00:00:00.004 TURNS 1"},
        {90061.5, 40, "TIME 00001:01:01:01.500 TURNS 40"},
    };
    for (const auto& c : cases) {
        liveGame.clockSeconds = c.seconds;
        liveGame.turns = c.turns;
        const std::vector<Rect> rects = compose(0.0);
        const uint32_t hud = styleColor(ColorHud);
        // Looks at the 16-pixel row of the status line alone, which is 8 glyph rows at scale 2.
        EXPECT_EQ(
            textRectsIn(rects, hud, 0, screenLayout.hudY, WindowWidth, screenLayout.hudY + 16),
            textRects(screenLayout.screenX, screenLayout.hudY, c.text, hud))
            << c.text;
    }
}

// Checks one complete frame in three ways: the first commands by value, the total number of
// commands, and pixels at the edges of the boxes after presenting.
TEST_F(FrameComposition, HelpSplashFrame) {
    liveGame.activeScreen = ScreenHelpSplash;
    liveGame.help[1] = "QUORVEX";
    liveGame.help[2] = "Type a command and press Enter.";
    liveGame.help[5] = "Press Enter to begin.";
    liveGame.clockSeconds = 3725.0004;
    liveGame.turns = 12;
    // 0.25 lies in the visible half of the blink, so the caret is part of the count below.
    const std::vector<Rect> rects = compose(0.25);

    const ScreenLayout& l = screenLayout;
    const uint32_t fg = styleColor(ColorForeground);
    // Guards the indexing of the first commands and rectangles below.
    ASSERT_GT(composed, 10);
    EXPECT_EQ(graphics.commands[0].opcode, OpClear);
    EXPECT_EQ(static_cast<uint32_t>(graphics.commands[0].intArgs[4]), 0xFF101510u);
    // The background is the second command but the first rectangle, because the clear is not
    // listed.
    EXPECT_EQ(rects[0], (Rect{0, 0, 960, 768, styleColor(ColorBackground)}));
    EXPECT_EQ(rects[1], (Rect{16, 16, 928, 656, styleColor(ColorScreenBorder)}));
    // The border is 2 pixels wide on each side: 928 - 4 = 924 and 656 - 4 = 652.
    EXPECT_EQ(rects[2], (Rect{18, 18, 924, 652, styleColor(ColorScreen)}));

    const std::string status = "TIME 00000:01:02:05.000 TURNS 12";
    // Each lit font pixel queues one rectangle, so the three lines can be joined and counted as
    // one string.
    const int texts = uitest::litPixels("QUORVEX"
                                        "Type a command and press Enter."
                                        "Press Enter to begin.");
    // clear, background, pane 2, help text, command box 2, prompt, caret, two
    // buttons of 2 rects with their labels, status line.
    EXPECT_EQ(composed, 1 + 1 + 2 + texts + 2 + uitest::litPixels("> ") + 1 + 2 +
                            uitest::litPixels("Send") + 2 + uitest::litPixels("Save Slot") +
                            uitest::litPixels(status));

    present();
    uitest::dumpFramebuffer("help_splash");
    const int32_t cx = caretX("");
    // The caret is 2 pixels wide and 19 high, so it covers rows 13 to 31 of the box. Two of its
    // corners are checked, then the pixels just right of, above and below it.
    EXPECT_EQ(pixel(cx, l.entryY + 13), fg);
    EXPECT_EQ(pixel(cx + 1, l.entryY + 31), fg);
    EXPECT_EQ(pixel(cx + 2, l.entryY + 20), styleColor(ColorCommand));
    EXPECT_EQ(pixel(cx, l.entryY + 12), styleColor(ColorCommand));
    EXPECT_EQ(pixel(cx, l.entryY + 32), styleColor(ColorCommand));
    // The command box, the Send button at x 734 and Save Slots at 822 to 943.
    EXPECT_EQ(pixel(16, 680), styleColor(ColorCommandBorder));
    // The box ends at 725 and the Send button runs from 734 to 813, which leaves 8 background
    // pixels before each button: 726 to 733 and 814 to 821. Reading the first and last pixels
    // catches an edge that is off by one.
    EXPECT_EQ(pixel(725, 723), styleColor(ColorCommandBorder));
    EXPECT_EQ(pixel(17, 681), styleColor(ColorCommand));
    EXPECT_EQ(pixel(726, 700), styleColor(ColorBackground));
    EXPECT_EQ(pixel(734, 680), styleColor(ColorButtonBorder));
    EXPECT_EQ(pixel(735, 681), styleColor(ColorButton));
    EXPECT_EQ(pixel(813, 723), styleColor(ColorButtonBorder));
    EXPECT_EQ(pixel(814, 700), styleColor(ColorBackground));
    EXPECT_EQ(pixel(822, 680), styleColor(ColorButtonBorder));
    EXPECT_EQ(pixel(943, 723), styleColor(ColorButtonBorder));
    EXPECT_EQ(pixel(944, 700), styleColor(ColorBackground));
    // The first help line's first glyph, and the status line's first glyph.
    EXPECT_EQ(pixel(l.textX + 2, l.textY + 2), fg);
    // Glyph row 0 is blank, so the first ink lies 2 pixels down at scale 2, and the row above it
    // still shows the background.
    EXPECT_EQ(pixel(l.screenX + 2, l.hudY + 2), styleColor(ColorHud));
    EXPECT_EQ(pixel(l.screenX + 2, l.hudY), styleColor(ColorBackground));
}

TEST_F(FrameComposition, CaretBlink) {
    // The caret shows in the first half of each second: 1.25 is visible, 1.75 is not, and 0.5
    // already belongs to the hidden half. -0.25 is hidden too, as it is three quarters into the
    // second that begins at -1. An ended game and the save panel hide the caret whatever the time.
    struct {
        double now;
        ScreenKind screen;
        int32_t ended;
        bool shown;
    } cases[] = {
        {0.25, ScreenGame, 0, true},           {1.25, ScreenGame, 0, true},
        {1.75, ScreenGame, 0, false},          {0.5, ScreenGame, 0, false},
        {2.0, ScreenHelpSplash, 0, true},      {1.25, ScreenGame, 1, false},
        {1.25, ScreenSaveLoadPanel, 0, false}, {-0.25, ScreenGame, 0, false},
    };
    liveGame.commandLine = "LOOK";
    liveGame.commandCaret = 2;
    // commandCaret counts the characters before the caret, so 2 puts it behind "LO".
    const Rect caret{caretX("LO"), screenLayout.entryY + 13, 2, 19, styleColor(ColorForeground)};
    for (const auto& c : cases) {
        liveGame.activeScreen = c.screen;
        liveGame.ended = c.ended;
        const std::vector<Rect> rects = compose(c.now);
        const bool found = std::find(rects.begin(), rects.end(), caret) != rects.end();
        EXPECT_EQ(found, c.shown) << c.now << " screen " << c.screen << " ended " << c.ended;
    }
}

// Scrolling counts wrapped lines from the end, not transcript entries. With 200 wrapped lines and
// a roll of 7, the 39 rows would start at index 200 - 7 - 39 = 154 and end at 192, leaving the 7
// newest lines out.
TEST_F(FrameComposition, LongTranscriptScrolledBack) {
    std::vector<std::string> lines;
    for (int i = 0; i < 80; ++i)
        lines.push_back("Entry " + std::to_string(i) +
                        ": the corridor bends east past a row of quiet lanterns and a door");
    setTranscript(lines);
    liveGame.bufferRoll = 7;

    std::vector<WrappedLine> wrapped;
    const std::string text = getOutputPaneText();
    // Wraps the pane's own text independently of the drawing. Width and scale must match what the
    // pane uses, or the expected rows shift.
    wrapText(liveFont, text, 908, 2, wrapped);
    const int n = static_cast<int>(wrapped.size());
    // Also keeps the first index positive, so the loop below cannot read before the list.
    ASSERT_GT(n, 80 + 39); // every entry wraps
    const int first = n - 7 - 39;

    const std::vector<Rect> rects = compose(0.75);
    const ScreenLayout& l = screenLayout;
    const uint32_t fg = styleColor(ColorForeground);
    std::vector<Rect> expected;
    for (int row = 0; row < 39; ++row) {
        const WrappedLine& w = wrapped[first + row];
        // The start of a wrapped line is 1-based, hence the - 1. Rows are 16 pixels apart.
        const std::vector<Rect> r =
            textRects(l.textX, l.textY + 16 * row, text.substr(w.start - 1, w.length), fg);
        expected.insert(expected.end(), r.begin(), r.end());
    }
    // Compares the order as well, so the rows have to be drawn from top to bottom.
    EXPECT_EQ(textRectsIn(rects, fg, 0, l.screenY, WindowWidth, l.screenY + l.screenH), expected);

    // The scan below may step by 2 in x, because a lit font pixel is 2 pixels wide and cannot fall
    // between two steps.
    present();
    // Nothing of the transcript below the 39 text rows.
    for (int32_t y = l.textY + 39 * 16; y < l.screenY + l.screenH - 2; ++y)
        for (int32_t x = l.textX; x < l.textX + 908; x += 2)
            ASSERT_NE(pixel(x, y), fg) << x << "," << y;
}

// The selection is made backwards, from 8 to 3, and must be drawn as positions 3 up to but not
// including 8: D and E, the LF, F and G. The LF itself adds no width to the first bar.
TEST_F(FrameComposition, OutputSelectionHighlight) {
    // Positions: ABCDE 0-4, LF 5, FGHIJ 6-10 (start 7), LF 11, KLMNO 12-16.
    setTranscript({"ABCDE", "FGHIJ", "KLMNO"});
    liveGame.outputSelectionActive = 1;
    liveGame.outputAnchor = 8;
    liveGame.outputEnd = 3;
    liveGame.inputAnchor = 0;
    liveGame.inputEnd = 3; // no command-line highlight while the output selection is active
    const int32_t tx = screenLayout.textX, ty = screenLayout.textY;
    std::vector<Rect> rects = compose(0.75);
    // The bar's width is the difference of two measured prefixes, so an overlap between C and D is
    // counted as in the drawn text.
    const int32_t x0 = measureTextWidth2x("ABC");
    const std::vector<Rect> expected = {
        {tx + x0, ty, measureTextWidth2x("ABCDE") - x0, 16, SelectionHighlightColor},
        {tx, ty + 16, measureTextWidth2x("FG"), 16, SelectionHighlightColor},
    };
    EXPECT_EQ(uitest::rectsOfColor(rects, SelectionHighlightColor), expected);

    present();
    uitest::dumpFramebuffer("output_selection");
    // Glyph row 0 is blank, so the highlight shows there; the ink lies over it.
    EXPECT_EQ(pixel(tx + x0, ty), SelectionHighlightColor);
    // One pixel to the left the pane colour is untouched. After G the bar has ended as well, since
    // the end position is exclusive.
    EXPECT_EQ(pixel(tx + x0 - 1, ty), styleColor(ColorScreen));
    EXPECT_EQ(pixel(tx + x0 + 4, ty + 4), styleColor(ColorForeground));
    EXPECT_EQ(pixel(tx + measureTextWidth2x("FG"), ty + 16), styleColor(ColorScreen));

    // Without the output selection its anchor and end must be ignored, although they still hold 8
    // and 3.
    liveGame.outputSelectionActive = 0;
    rects = compose(0.75);
    EXPECT_TRUE(uitest::rectsOfColor(rects, SelectionHighlightColor).empty());
}

// The caret stands behind character 50, so the box shows characters 10 to 50. The backward
// selection covers characters 6 to 20, of which 10 to 20 are visible: 11 characters, highlighted
// from the end of the prompt.
TEST_F(FrameComposition, LongCommandLineWithSelection) {
    std::string line;
    for (int i = 0; i < 60; ++i)
        line += static_cast<char>('a' + i % 26);
    liveGame.activeScreen = ScreenGame;
    liveGame.commandLine = line;
    liveGame.commandCaret = 50; // 41 characters shown: 10 to 50
    liveGame.inputAnchor = 20;
    liveGame.inputEnd = 5;
    // Index 9 is character 10, the first one shown.
    const std::string window = line.substr(9, 41);
    const ScreenLayout& l = screenLayout;
    const uint32_t fg = styleColor(ColorForeground);

    std::vector<Rect> rects = compose(0.25);
    const int32_t x0 = measureTextWidth2x("> ");
    const int32_t x1 = measureTextWidth2x("> " + window.substr(0, 11));
    // The bar covers rows 11 to 34 of the box, a little taller than the 16-pixel text at row 14.
    EXPECT_EQ(uitest::rectsOfColor(rects, SelectionHighlightColor),
              (std::vector<Rect>{
                  {l.screenX + 9 + x0, l.entryY + 11, x1 - x0, 24, SelectionHighlightColor}}));
    EXPECT_EQ(textRectsIn(rects, fg, l.screenX, l.entryY, l.screenX + l.entryWidth,
                          l.entryY + styleMetric(MetricEntryHeight)),
              textRects(l.screenX + 9, l.entryY + 14, "> " + window, fg));
    // The caret is at the end of the shown text, so it is placed by the width of the window and
    // not of the whole line.
    const Rect caret{caretX(window), l.entryY + 13, 2, 19, fg};
    EXPECT_NE(std::find(rects.begin(), rects.end(), caret), rects.end());

    present();
    uitest::dumpFramebuffer("command_selection");
    EXPECT_EQ(pixel(l.screenX + 9 + x0, l.entryY + 11), SelectionHighlightColor);
    EXPECT_EQ(pixel(l.screenX + 9 + x1 - 1, l.entryY + 34), SelectionHighlightColor);
    EXPECT_EQ(pixel(l.screenX + 9 + x1, l.entryY + 11), styleColor(ColorCommand));
    EXPECT_EQ(pixel(caret.x, caret.y), fg);

    // A selection wholly before the window shows nothing; nor does one on the panel.
    liveGame.inputAnchor = 2;
    // The range ends at character 9, one before the first one shown.
    liveGame.inputEnd = 9;
    EXPECT_TRUE(uitest::rectsOfColor(compose(0.25), SelectionHighlightColor).empty());
    // With the caret at 10 the window starts at character 1 and ends at 41. The selection covers
    // characters 41 to 60, so a single character is highlighted and the rest is cut off at the
    // window's end.
    liveGame.inputAnchor = 40;
    liveGame.inputEnd = 60;
    liveGame.commandCaret = 10;
    const int32_t lo = measureTextWidth2x("> " + line.substr(0, 40));
    const int32_t hi = measureTextWidth2x("> " + line.substr(0, 41));
    EXPECT_EQ(uitest::rectsOfColor(compose(0.25), SelectionHighlightColor),
              (std::vector<Rect>{
                  {l.screenX + 9 + lo, l.entryY + 11, hi - lo, 24, SelectionHighlightColor}}));
}

// Drawing the menu alone gives its rectangles, and these must be the tail of the full frame's
// list, which puts the menu on top of everything else.
TEST_F(FrameComposition, ContextMenusAreDrawnLast) {
    setTranscript({"A lantern hangs here."});
    liveGame.menuOpen = 1;
    liveGame.menuX = 300;
    liveGame.menuY = 200;
    liveGame.menuHover = 0;
    for (const ContextMenuKind kind : {MenuOutput, MenuInput}) {
        liveGame.menuKind = kind;
        // The input menu is 32 pixels taller than the output menu.
        const int32_t h = kind == MenuInput ? 102 : 70;
        const std::vector<Rect> rects = compose(0.25);
        graphics.commandCount = 0;
        drawContextMenu();
        const std::vector<Rect> menu = uitest::queuedRects();
        // Keeps the iterator below from moving before the start of the list when the frame has
        // fewer rectangles than the menu.
        ASSERT_LE(menu.size(), rects.size());
        EXPECT_TRUE(std::equal(menu.begin(), menu.end(), rects.end() - menu.size()));
        // The queue holds the menu alone at this point, so the frame is composed again before it
        // is presented.
        graphics.commandCount = 0;
        composeGameFrame(0.25);
        present();
        uitest::dumpFramebuffer(kind == MenuInput ? "menu_input" : "menu_output");
        // The shadow is shifted by 4 pixels right and down. The menu is 208 wide, so the shadow's
        // last column is 300 + 4 + 207 = 511, and for a height of 70 its last row is 273.
        EXPECT_EQ(pixel(300 + 4 + 207, 200 + 4 + h - 1), 0xFF101015u);
        EXPECT_EQ(pixel(300 + 208, 200 + 4), 0xFF101015u);
        EXPECT_EQ(pixel(300, 200), styleColor(ColorPanelBorder));
        EXPECT_EQ(pixel(301, 201), styleColor(ColorPanel));
        EXPECT_EQ(pixel(303, 203), styleColor(ColorButton)); // hover bar of Select All
        // 32 pixels below the top of the hover bar the plain panel colour is back, so the
        // highlight does not reach the next row.
        EXPECT_EQ(pixel(303, 235), styleColor(ColorPanel));
    }
}

} // namespace
