/*
 * Checks the save and load panel by reading back the rectangles its drawing code queues, text
 * included, since lit glyph dots are queued as rectangles too. Slots come from files in a
 * temporary folder that localSaveDirectory points to, while the field, caret, selection and status
 * come from liveGame. The time passed to the draw call sets the caret's blink phase: 0.25 shows it
 * and 0.75 hides it. The last test composes a whole frame, presents it to a software framebuffer
 * and checks single pixels.
 */
#include "ui/save_load_panel_draw.h"

#include "../ui/ui_test_support.h"
#include "saves/save_slots.h"
#include "ui/frame_composition.h"
#include "ui/text_drawing.h"
#include "ui/widgets.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using uitest::pixel;
using uitest::Rect;
using uitest::textRects;
using uitest::textRectsIn;

class SaveLoadPanelDraw : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        folder = testing::TempDir() + "panel_draw_" + std::to_string(getpid());
        // Files left in the folder would appear as extra slot rows, so it is emptied before use.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        localSaveDirectory = folder;
        liveGame.activeScreen = ScreenSaveLoadPanel;
        liveGame.returnScreen = ScreenGame;
        x = savePanelLeft();
        w = styleMetric(MetricPanelWidth);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        localSaveDirectory.clear();
        UiTest::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next draw; its name without the extension is the row's text.
    void addSlot(const std::string& name) { std::ofstream(folder + "/" + name + ".json") << "{}"; }
    std::vector<Rect> draw(double now) {
        // Dropping the commands already queued keeps an earlier draw's rectangles from satisfying
        // a later check and makes rects[0] the first one of this draw.
        graphics.commandCount = 0;
        drawSaveLoadPanelAt(now);
        return uitest::queuedRects();
    }
    std::string folder;
    int32_t x = 0, w = 0;
};

TEST_F(SaveLoadPanelDraw, PanelLeftEdge) {
    // The panel is centred in the 960 pixel width, rounding down: (960 - 601) / 2 = 179. The width
    // is read from the style sheet on each call.
    for (const auto& c : {std::pair{600, 180}, {601, 179}, {442, 259}}) {
        styleSheet.metrics[MetricPanelWidth] = c.first;
        EXPECT_EQ(savePanelLeft(), c.second);
    }
}

TEST_F(SaveLoadPanelDraw, BoxesButtonsAndFixedTexts) {
    const std::vector<Rect> rects = draw(0.75);
    ASSERT_GE(rects.size(), 3u);
    // Order matters here, as later rectangles cover earlier ones: overlay, then border, then a
    // fill inset by 2 pixels on each side, so 536 high becomes 532.
    EXPECT_EQ(rects[0], (Rect{0, 0, 960, 768, styleColor(ColorOverlay)}));
    EXPECT_EQ(rects[1], (Rect{x, 95, w, 536, styleColor(ColorPanelBorder)}));
    EXPECT_EQ(rects[2], (Rect{x + 2, 97, w - 4, 532, styleColor(ColorPanel)}));
    const auto has = [&](const Rect& r) {
        return std::find(rects.begin(), rects.end(), r) != rects.end();
    };
    EXPECT_TRUE(has({x + 16, 266, w - 32, 39, styleColor(ColorCommandBorder)}));
    EXPECT_TRUE(has({x + 17, 267, w - 34, 37, styleColor(ColorCommand)}));
    EXPECT_TRUE(has({x + 16, 345, w - 32, 164, styleColor(ColorCommandBorder)}));
    EXPECT_TRUE(has({x + 17, 346, w - 34, 162, styleColor(ColorBackground)}));
    const int32_t h = styleMetric(MetricEntryHeight);
    const struct {
        // Each offset is the previous button's right edge plus a gap: 16 + 77 + 9 = 102, and for
        // the last one 274 + 70 + 8 = 352.
        int32_t dx, width;
    } buttons[] = {{16, 77}, {102, 77}, {188, 77}, {274, 70}, {352, 74}};
    for (const auto& b : buttons)
        EXPECT_TRUE(has({x + b.dx, 561, b.width, h, styleColor(ColorButtonBorder)})) << b.dx;

    const uint32_t fg = styleColor(ColorForeground), hud = styleColor(ColorHud);
    const struct {
        int32_t y;
        const char* text;
        uint32_t color;
    } texts[] = {{113, "Save / Load", fg},
                 {147, "Game clock is paused.", hud},
                 {183, "Save slots: Local only", fg},
                 {207, "Folder: ./save/", hud},
                 {245, "Storage File", fg},
                 {321, "Available Save Slots", fg},
                 {358, "No save slots found.", hud}};
    for (const auto& t : texts)
        EXPECT_EQ(textRectsIn(rects, t.color, x + 18, t.y, x + w, t.y + 16),
                  textRects(t.text[0] == 'N' ? x + 24 : x + 18, t.y, t.text, t.color))
            << t.text;
    // No caret during the second half of a second.
    EXPECT_FALSE(has({x + 24, 274, 2, 20, fg}));
}

TEST_F(SaveLoadPanelDraw, SlotRowsShowTheFirstSevenSorted) {
    // Ten names are added out of order; after sorting, hotel, india and the juliett name fall past
    // the seventh row and are not drawn.
    const char* names[] = {"delta", "Alpha", "echo",    "charlie", "bravo",
                           "golf",  "hotel", "foxtrot", "india",   "juliett_has_a_long_name"};
    for (const char* n : names)
        addSlot(n);
    liveGame.slotField = "charlie";
    const std::vector<Rect> rects = draw(0.75);
    const char* sorted[] = {"Alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf"};
    std::vector<Rect> rows;
    // Rows are recognised by their left edge, width and height, not by colour, so the chosen row
    // is collected as well.
    for (const Rect& r : rects)
        if (r.x == x + 23 && r.w == w - 46 && r.h == 20) rows.push_back(r);
    ASSERT_EQ(rows.size(), 7u);
    const uint32_t fg = styleColor(ColorForeground);
    for (int row = 0; row < 7; ++row) {
        const uint32_t fill = row == 2 ? styleColor(ColorButton) : styleColor(ColorCommand);
        EXPECT_EQ(rows[row], (Rect{x + 23, 354 + 21 * row, w - 46, 20, fill})) << row;
        EXPECT_EQ(textRectsIn(rects, fg, x + 23, 354 + 21 * row, x + w, 354 + 21 * row + 20),
                  textRects(x + 28, 356 + 21 * row, sorted[row], fg))
            << sorted[row];
    }
    // The empty-list message must be gone once there are rows.
    EXPECT_TRUE(textRectsIn(rects, styleColor(ColorHud), x, 358, x + w, 374).empty());

    // Letter case counts for the chosen row.
    liveGame.slotField = "ALPHA";
    for (const Rect& r : draw(0.75)) {
        if (r.x == x + 23 && r.w == w - 46) {
            EXPECT_EQ(r.color, styleColor(ColorCommand));
        }
    }
}

TEST_F(SaveLoadPanelDraw, LongNamesAndStatusAreCut) {
    addSlot("abcdefghijklmnopqrstuvwxy"); // 25 characters: 20 shown
    liveGame.statusLine = "LOCAL STORAGE (SERVER REQUIRED FOR SYNC)";
    const std::vector<Rect> rects = draw(0.75);
    const uint32_t fg = styleColor(ColorForeground), hud = styleColor(ColorHud);
    EXPECT_EQ(textRectsIn(rects, fg, x + 23, 354, x + w, 374),
              textRects(x + 28, 356, "abcdefghijklmnopqrst", fg));
    // The status line is cut after 25 characters, which ends it at REQ.
    EXPECT_EQ(textRectsIn(rects, hud, x, 518, x + w, 534),
              textRects(x + 18, 518, "LOCAL STORAGE (SERVER REQ", hud));
}

TEST_F(SaveLoadPanelDraw, SlotFieldWindowSelectionAndCaret) {
    const std::string field = "abcdefghijklmnopqrstuvwxyz0123"; // 30 characters
    liveGame.slotField = field;
    const uint32_t fg = styleColor(ColorForeground);
    struct {
        // The field shows 22 characters. A caret at 30 moves the window start to 30 - 22 = 8,
        // while a caret at 10 leaves it at 0. Selection ends are shifted by the start and clipped
        // to the window: 2 to 12 becomes 0 to 4 with start 8, and 20 to 29 becomes 20 to 22 with
        // start 0.
        int32_t caret, anchor, end;
        size_t windowStart;
        int32_t selFrom, selTo; // highlighted characters of the window, -1 for none
    } cases[] = {
        {30, 2, 12, 8, 0, 4},                           // clipped at the window start
        {10, 12, 2, 0, 2, 12},                          // either order
        {10, 5, 5, 0, -1, -1},                          // empty selection
        {10, 20, 29, 0, 20, 22}, {30, 1, 7, 8, -1, -1}, // wholly before the window
    };
    for (const auto& c : cases) {
        liveGame.slotCaret = c.caret;
        liveGame.inputAnchor = c.anchor;
        liveGame.inputEnd = c.end;
        const std::vector<Rect> rects = draw(0.25);
        const std::string visible = field.substr(c.windowStart, 22);
        EXPECT_EQ(textRectsIn(rects, fg, x, 276, x + w, 292), textRects(x + 24, 276, visible, fg))
            << c.caret;
        std::vector<Rect> highlight;
        if (c.selFrom >= 0) {
            // Letters differ in width, so the highlight's edges come from measuring the text
            // before each end.
            const int32_t x0 = measureTextWidth2x(visible.substr(0, c.selFrom));
            const int32_t x1 = measureTextWidth2x(visible.substr(0, c.selTo));
            highlight.push_back({x + 24 + x0, 273, x1 - x0, 21, SelectionHighlightColor});
        }
        EXPECT_EQ(uitest::rectsOfColor(rects, SelectionHighlightColor), highlight) << c.anchor;
        const Rect caret{x + 24 + measureTextWidth2x(visible.substr(0, c.caret - c.windowStart)),
                         274, 2, 20, fg};
        EXPECT_NE(std::find(rects.begin(), rects.end(), caret), rects.end()) << c.caret;
    }
    // The output selection, when active, hides the field's highlight.
    liveGame.slotCaret = 10;
    // Characters 2 to 9 lie inside the window, so a highlight would appear here but for the flag.
    liveGame.inputAnchor = 2;
    liveGame.inputEnd = 9;
    liveGame.outputSelectionActive = 1;
    EXPECT_TRUE(uitest::rectsOfColor(draw(0.25), SelectionHighlightColor).empty());
}

TEST_F(SaveLoadPanelDraw, FrameWithThePanelOpen) {
    ASSERT_TRUE(uitest::openSoftwareFramebuffer());
    addSlot("autosave");
    addSlot("before_the_bridge");
    addSlot("cellar");
    liveGame.slotField = "cellar";
    liveGame.slotCaret = 6;
    liveGame.statusLine = "LOCAL STORAGE (SERVER REQUIRED)";
    liveGame.commandLine = "OPEN DOOR";
    liveGame.commandCaret = 9;
    // The panel's field and the command line share this one range, so a highlight drawn for both
    // would show up as two rectangles.
    liveGame.inputAnchor = 0;
    liveGame.inputEnd = 4;
    liveGame.rawLineCount = 1;
    liveGame.rawLines[0] = "You stand in the cellar.";
    graphics.commandCount = 0;
    composeGameFrame(0.25);
    const std::vector<Rect> rects = uitest::queuedRects();
    // Under the panel the command line has neither caret nor highlight.
    const Rect commandCaret{screenLayout.screenX + 9 + measureTextWidth2x("> OPEN DOOR"),
                            screenLayout.entryY + 13, 2, 19, styleColor(ColorForeground)};
    EXPECT_EQ(std::find(rects.begin(), rects.end(), commandCaret), rects.end());
    const std::vector<Rect> highlights = uitest::rectsOfColor(rects, SelectionHighlightColor);
    ASSERT_EQ(highlights.size(), 1u); // the slot field's, not the command line's
    EXPECT_EQ(highlights[0].y, 273);
    // Composing only queues the drawing; the pixels below can be read once the frame has been
    // presented.
    presentFrame();
    ASSERT_EQ(graphics.fault, FaultNone);
    uitest::dumpFramebuffer("save_load_panel");

    EXPECT_EQ(pixel(5, 5), styleColor(ColorOverlay));
    EXPECT_EQ(pixel(x - 1, 300), styleColor(ColorOverlay));
    // The border's last row is 95 + 536 - 1 = 630 and its last column x + w - 1; one pixel further
    // right is overlay again.
    EXPECT_EQ(pixel(x, 95), styleColor(ColorPanelBorder));
    EXPECT_EQ(pixel(x + w - 1, 630), styleColor(ColorPanelBorder));
    EXPECT_EQ(pixel(x + w, 630), styleColor(ColorOverlay));
    EXPECT_EQ(pixel(x + 2, 97), styleColor(ColorPanel));
    EXPECT_EQ(pixel(x + 24, 354), styleColor(ColorCommand));     // row 0: autosave
    EXPECT_EQ(pixel(x + 24, 354 + 42), styleColor(ColorButton)); // row 2: the chosen cellar
    // With three slots, the place where a fourth row would start, 3 x 21 pixels below the first,
    // shows the bare list background.
    EXPECT_EQ(pixel(x + 24, 354 + 63), styleColor(ColorBackground));
    const int32_t caretX = x + 24 + measureTextWidth2x("cellar");
    // The caret is 20 pixels high from 274, so 293 is its last row.
    EXPECT_EQ(pixel(caretX, 274), styleColor(ColorForeground));
    EXPECT_EQ(pixel(caretX, 293), styleColor(ColorForeground));
    uitest::closeSoftwareFramebuffer();
}

} // namespace
