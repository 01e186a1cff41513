/*
 * Checks the drawing and the hit-testing of buttons, the context menu and the input fields. The
 * fixture gives each test a fresh liveGame, the shipped style, the synthetic font and an empty
 * command list. Drawing tests call a routine and compare the rectangles it queued; the other tests
 * set fields of liveGame directly and ask what lies at a point or whether an entry is enabled.
 * Commands pile up in one shared list, so a test that draws twice sets commandCount to 0 in
 * between. Expected coordinates are literals that hold for the shipped style and the font's
 * widths.
 */
#include "ui/widgets.h"

#include "ui/text_drawing.h"
#include "ui_test_support.h"

namespace {

using uitest::Rect;

class Widgets : public uitest::UiTest {};

// The label may take the button's width less 8 pixels, and letters are cut from its end until it
// fits. Width 40 leaves 32: "Sen" measures 38 and "Se" 26, so "Se" is shown. Width 22 leaves 14,
// exactly one "S", and width 21 leaves nothing.
struct ButtonCase {
    int32_t width;
    const char* label;
    const char* shown;
};

class ButtonLabel : public Widgets, public testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonLabel, FramedFilledAndCentred) {
    const ButtonCase& c = GetParam();
    drawButton(300, 400, c.width, c.label);
    const std::vector<Rect> rects = uitest::queuedRects();
    const int32_t h = styleMetric(MetricEntryHeight);
    ASSERT_GE(rects.size(), 2u);
    EXPECT_EQ(rects[0], (Rect{300, 400, c.width, h, styleColor(ColorButtonBorder)}));
    // The fill lies one pixel inside the border. For the button of width 0 this expects a fill of
    // width -2, so both rectangles are queued even then.
    EXPECT_EQ(rects[1], (Rect{301, 401, c.width - 2, h - 2, styleColor(ColorButton)}));

    // The label must be the same commands as drawing the expected cut label centred.
    const std::vector<Rect> label(rects.begin() + 2, rects.end());
    // The label's rectangles are already copied, so the list can be emptied and the reference text
    // read back alone. Its top, 414, centres 16 pixel text in the entry height of 44: 400 + (44 -
    // 16) / 2.
    graphics.commandCount = 0;
    const std::string shown = c.shown;
    drawText(300 + (c.width - measureTextWidth2x(shown)) / 2, 414, shown,
             styleColor(ColorForeground));
    EXPECT_EQ(label, uitest::queuedRects());
}

// In the test font "Send" measures 14 + 3 x 12 = 50 and "Save Slots" 120, which
// is more than 122 - 8, so the long label loses its last letter.
INSTANTIATE_TEST_SUITE_P(Cases, ButtonLabel,
                         testing::Values(ButtonCase{122, "Save Slots", "Save Slot"},
                                         ButtonCase{80, "Send", "Send"},
                                         ButtonCase{40, "Send", "Se"}, ButtonCase{22, "Send", "S"},
                                         ButtonCase{21, "Send", ""}, ButtonCase{8, "Send", ""},
                                         ButtonCase{0, "Send", ""}));

// Entries start 3 pixels inside the menu's corner, each 202 wide and 32 high. With the menu at
// (100, 200) they cover x 103 to 304 and y 203 to 234, 235 to 266 and 267 to 298. The third exists
// only in the input menu, so y 267 is a miss in the output menu.
TEST_F(Widgets, ContextMenuHitAreas) {
    liveGame.menuOpen = 1;
    liveGame.menuX = 100;
    liveGame.menuY = 200;
    struct {
        ContextMenuKind kind;
        int32_t x, y, entry;
    } cases[] = {
        {MenuOutput, 103, 203, 0}, {MenuOutput, 103, 234, 0},  {MenuOutput, 103, 235, 1},
        {MenuOutput, 103, 266, 1}, {MenuOutput, 103, 267, -1}, {MenuOutput, 102, 210, -1},
        {MenuOutput, 304, 210, 0}, {MenuOutput, 305, 210, -1}, {MenuOutput, 150, 202, -1},
        {MenuInput, 103, 267, 2},  {MenuInput, 103, 298, 2},   {MenuInput, 103, 299, -1},
        {MenuNone, 103, 267, -1},
    };
    for (const auto& c : cases) {
        liveGame.menuKind = c.kind;
        EXPECT_EQ(getContextMenuEntryAt(c.x, c.y), c.entry) << c.kind << " " << c.x << "," << c.y;
    }
    // A closed menu has no hit even at a point that hit while it was open, but the number of
    // entries depends on the kind alone.
    liveGame.menuOpen = 0;
    liveGame.menuKind = MenuOutput;
    EXPECT_EQ(getContextMenuEntryAt(103, 203), -1);
    EXPECT_EQ(contextMenuEntryCount(), 2);
    liveGame.menuKind = MenuInput;
    EXPECT_EQ(contextMenuEntryCount(), 3);
}

// Copy needs a selection in the menu's own text, that is an anchor and an end that differ, in
// either order. Paste needs the input menu, and is refused on the game screen once the game has
// ended, though not on the save panel.
struct EnabledCase {
    ContextMenuKind kind;
    ScreenKind screen;
    int32_t ended;
    int32_t outputAnchor, outputEnd, inputAnchor, inputEnd;
    bool selectAll, copy, paste;
};

class MenuEnabled : public Widgets, public testing::WithParamInterface<EnabledCase> {};

TEST_P(MenuEnabled, Entries) {
    const EnabledCase& c = GetParam();
    liveGame.menuKind = c.kind;
    liveGame.activeScreen = c.screen;
    liveGame.ended = c.ended;
    liveGame.outputAnchor = c.outputAnchor;
    liveGame.outputEnd = c.outputEnd;
    liveGame.inputAnchor = c.inputAnchor;
    liveGame.inputEnd = c.inputEnd;
    EXPECT_EQ(isContextMenuEntryEnabled(0), c.selectAll);
    EXPECT_EQ(isContextMenuEntryEnabled(1), c.copy);
    EXPECT_EQ(isContextMenuEntryEnabled(2), c.paste);
    // The indexes just outside the three entries must give false; -1 is also what
    // getContextMenuEntryAt returns for a miss.
    EXPECT_FALSE(isContextMenuEntryEnabled(-1));
    EXPECT_FALSE(isContextMenuEntryEnabled(3));
}

// The third case has a selection in the input but none in the output, so Copy would wrongly be
// enabled if the output menu looked at the other pair.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuEnabled,
    testing::Values(EnabledCase{MenuOutput, ScreenGame, 0, 3, 9, 0, 0, true, true, false},
                    EnabledCase{MenuOutput, ScreenGame, 0, 9, 3, 0, 0, true, true, false},
                    EnabledCase{MenuOutput, ScreenGame, 0, 4, 4, 1, 5, true, false, false},
                    EnabledCase{MenuInput, ScreenGame, 0, 3, 9, 5, 1, true, true, true},
                    EnabledCase{MenuInput, ScreenGame, 0, 0, 0, 2, 2, true, false, true},
                    EnabledCase{MenuInput, ScreenGame, 1, 0, 0, 0, 0, true, false, false},
                    EnabledCase{MenuInput, ScreenSaveLoadPanel, 1, 0, 0, 0, 0, true, false, true},
                    EnabledCase{MenuNone, ScreenGame, 0, 3, 9, 5, 1, true, false, false}));

TEST_F(Widgets, ContextMenuDrawing) {
    liveGame.menuOpen = 1;
    liveGame.menuX = 100;
    liveGame.menuY = 200;
    liveGame.menuKind = MenuInput;
    liveGame.activeScreen = ScreenGame;
    liveGame.inputAnchor = liveGame.inputEnd = 4; // Copy disabled
    liveGame.menuHover = 1;                       // hovering the disabled entry: no bar
    drawContextMenu();
    std::vector<Rect> rects = uitest::queuedRects();
    ASSERT_GE(rects.size(), 3u);
    // The shadow comes first, 4 pixels right and down, so that the menu covers it. The height is 3
    // x 32 for the entries plus 3 pixels at the top and bottom, 102 in all.
    EXPECT_EQ(rects[0], (Rect{104, 204, 208, 102, 0xFF101015u}));
    EXPECT_EQ(rects[1], (Rect{100, 200, 208, 102, styleColor(ColorPanelBorder)}));
    EXPECT_EQ(rects[2], (Rect{101, 201, 206, 100, styleColor(ColorPanel)}));
    EXPECT_TRUE(uitest::rectsOfColor(rects, styleColor(ColorButton)).empty());

    // Counting pixels by colour tells the disabled entry from the others only while these two
    // colours differ in the shipped style.
    const uint32_t fg = styleColor(ColorForeground), hud = styleColor(ColorHud);
    // Entry texts: tops at 212, 244, 276; Copy (entry 1) alone in HUD.
    const uitest::Box copy = uitest::textBox(rects, hud, 0, 0, WindowWidth, WindowHeight);
    EXPECT_EQ(copy.count, uitest::litPixels("Copy") + uitest::litPixels("Ctrl+C"));
    // The text starts at (112, 244), but the test font leaves row 0 blank and the left column of
    // "C" too, so the ink starts 2 pixels further on in both directions.
    EXPECT_EQ(copy.top, 246);
    EXPECT_EQ(copy.left, 114);
    EXPECT_EQ(copy.right, 296 - 2); // the shortcut's measured width ends at menuX + 196
    const uitest::Box paste = uitest::textBox(rects, fg, 0, 270, WindowWidth, 300);
    EXPECT_EQ(paste.count, uitest::litPixels("Paste") + uitest::litPixels("Ctrl+V"));

    // The bar must match the hit area of entry 2: its top is 203 + 2 x 32 = 267.
    graphics.commandCount = 0;
    liveGame.menuHover = 2; // an enabled entry gets the bar
    drawContextMenuIfOpen();
    rects = uitest::queuedRects();
    EXPECT_EQ(uitest::rectsOfColor(rects, styleColor(ColorButton)),
              (std::vector<Rect>{{103, 267, 202, 32, styleColor(ColorButton)}}));

    graphics.commandCount = 0;
    liveGame.menuOpen = 0;
    drawContextMenuIfOpen();
    EXPECT_EQ(graphics.commandCount, 0);
}

TEST_F(Widgets, InputFieldHitTest) {
    // Worked layout: the command box spans x 16 to 725, y 680 to 723.
    struct {
        ScreenKind screen;
        int32_t x, y;
        bool in;
    } cases[] = {
        {ScreenGame, 16, 680, true},
        {ScreenGame, 725, 723, true},
        {ScreenGame, 726, 700, false},
        {ScreenGame, 100, 724, false},
        {ScreenHelpSplash, 15, 700, false},
        {ScreenHelpSplash, 20, 679, false},
        // PANEL_WIDTH 442: px 259, the field hits x 276 to 683 and y 267 to 304.
        {ScreenSaveLoadPanel, 276, 267, true},
        {ScreenSaveLoadPanel, 683, 304, true},
        {ScreenSaveLoadPanel, 275, 280, false},
        {ScreenSaveLoadPanel, 684, 280, false},
        {ScreenSaveLoadPanel, 300, 266, false},
        {ScreenSaveLoadPanel, 300, 305, false},
        {ScreenSaveLoadPanel, 100, 700, false},
    };
    // The panel is centred, (960 - 442) / 2 = 259. If the shipped panel width changes, the test
    // stops here instead of reporting a row of misses on the literal coordinates above.
    ASSERT_EQ(savePanelLeft(), 259);
    for (const auto& c : cases) {
        liveGame.activeScreen = c.screen;
        EXPECT_EQ(isInInputField(c.x, c.y), c.in) << c.screen << " " << c.x << "," << c.y;
    }
}

// The panel shows 22 characters of the name. With the caret at 30 the window starts at 30 - 22 =
// 8, and with the caret at 10 it starts at 0 and ends at 22. Points left or right of the window
// give its ends, not those of the name. The calls pass y 0, far above the field, and still get a
// caret.
TEST_F(Widgets, CaretFromAPointOnThePanel) {
    liveGame.activeScreen = ScreenSaveLoadPanel;
    liveGame.slotField = "abcdefghijklmnopqrstuvwxyz0123"; // 30 characters
    liveGame.slotCaret = 30;
    const int32_t textLeft = savePanelLeft() + 24;
    EXPECT_EQ(getInputCaretAt(textLeft, 0), 8);
    EXPECT_EQ(getInputCaretAt(textLeft - 100, 0), 8);
    // The first visible character is "i", only 6 pixels wide in the test font, so 7 pixels is
    // already past it.
    EXPECT_EQ(getInputCaretAt(textLeft + 7, 0), 9); // past the first midpoint
    EXPECT_EQ(getInputCaretAt(900, 0), 30);
    liveGame.slotCaret = 10;
    EXPECT_EQ(getInputCaretAt(textLeft, 0), 0);
    EXPECT_EQ(getInputCaretAt(900, 0), 22);
}

TEST_F(Widgets, CaretFromAPointOnTheCommandLine) {
    liveGame.activeScreen = ScreenGame;
    // Longer than the 41 characters that fit, so the window has to move with the caret.
    liveGame.commandLine = std::string(60, 'A');
    ASSERT_EQ(commandLineWindowChars(), 41);
    const int32_t promptLeft = screenLayout.screenX + 9;
    const int32_t textLeft = promptLeft + measureTextWidth2x("> ");
    liveGame.commandCaret = 20;
    EXPECT_EQ(getInputCaretAt(promptLeft, 0), 0);
    EXPECT_EQ(getInputCaretAt(textLeft + 7, 0), 1);
    EXPECT_EQ(getInputCaretAt(900, 0), 41);
    // The window moves just far enough to keep the caret at its right end, 50 - 41 = 9. A point on
    // the prompt or left of it gives 9, and one far to the right gives 50.
    liveGame.commandCaret = 50; // window from character 10 (offset 9)
    EXPECT_EQ(commandLineWindowOffset(), 9);
    EXPECT_EQ(getInputCaretAt(promptLeft, 0), 9);
    EXPECT_EQ(getInputCaretAt(promptLeft - 50, 0), 9);
    // "A" measures 14 pixels, so its midpoint is at 7: a point at 6 stays before the letter and
    // one at 7 goes after it.
    EXPECT_EQ(getInputCaretAt(textLeft + 6, 0), 9);
    EXPECT_EQ(getInputCaretAt(textLeft + 7, 0), 10);
    EXPECT_EQ(getInputCaretAt(900, 0), 50);
    liveGame.commandLine = "LOOK";
    liveGame.commandCaret = 4;
    EXPECT_EQ(getInputCaretAt(900, 0), 4);
    // Points far off the window still give a caret within the text.
    EXPECT_EQ(getInputCaretAt(INT32_MAX, INT32_MIN), 4);
    EXPECT_EQ(getInputCaretAt(INT32_MIN, INT32_MAX), 0);
}

} // namespace
