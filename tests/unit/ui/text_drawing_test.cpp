#include "ui/text_drawing.h"

#include "ui_test_support.h"

namespace {

using uitest::Rect;

class TextDrawing : public uitest::UiTest {};

TEST_F(TextDrawing, OneRectPerLitPixelInRowThenColumnOrder) {
    // A glyph lit at (row 0, col 2), (row 0, col 4) and (row 3, col 3): columns 2
    // to 4 with both gaps, so leftSkip 1 and the drawn columns start one to the left.
    const int c = 'A';
    std::memset(liveGame.glyphBits + c * 8, 0, 8);
    liveGame.glyphBits[c * 8 + 0] = 0x20 | 0x08;
    liveGame.glyphBits[c * 8 + 3] = 0x10;
    uitest::rebuildLiveFont();
    ASSERT_EQ(liveFont.leftSkip[c], 1);
    ASSERT_EQ(liveFont.advance[c], 5);

    const uint32_t color = 0xFF112233u;
    drawText(100, 50, "AA", color);
    // The second A starts 2 x 5 pixels on, less 2 for the facing blank columns.
    const std::vector<Rect> expected = {
        {102, 50, 2, 2, color}, {106, 50, 2, 2, color}, {104, 56, 2, 2, color},
        {110, 50, 2, 2, color}, {114, 50, 2, 2, color}, {112, 56, 2, 2, color},
    };
    EXPECT_EQ(uitest::queuedRects(), expected);
}

TEST_F(TextDrawing, UnloadedGlyphIsDrawnAsASpace) {
    liveGame.glyphBits[200 * 8 + 3] = 0xFF; // bits present, but the row was never loaded
    drawText(0, 0, std::string("\xC8") + "W", 0xFF000000u);
    const std::vector<Rect> rects = uitest::queuedRects();
    ASSERT_EQ(static_cast<int>(rects.size()), uitest::litPixels("W"));
    EXPECT_EQ(rects.front().x, 16); // the space's full 8-column advance, no overlap
}

TEST_F(TextDrawing, DrawnExtentMatchesMeasuredWidth) {
    // Every glyph of the text keeps a blank right column, so the ink ends 2 pixels
    // before the measured width.
    const std::string text = "Hello, traveller.";
    drawText(10, 20, text, 0xFFFFFFFFu);
    const uitest::Box box =
        uitest::textBox(uitest::queuedRects(), 0xFFFFFFFFu, 0, 0, WindowWidth, WindowHeight);
    EXPECT_EQ(box.count, uitest::litPixels(text));
    EXPECT_EQ(box.left, 12);
    EXPECT_EQ(box.right, 10 + measureTextWidth2x(text) - 2);
    EXPECT_EQ(box.top, 22);
    EXPECT_EQ(box.bottom, 36);
}

TEST_F(TextDrawing, CellOutsideTheGridDrawsNothing) {
    const int32_t cells[][2] = {
        {0, -1}, {0, screenLayout.textRows}, {-1, 0}, {screenLayout.textColumns, 0}};
    for (const auto& cell : cells)
        drawTextAtCell(cell[0], cell[1], "ABC");
    EXPECT_EQ(graphics.commandCount, 0);
}

TEST_F(TextDrawing, CellDrawsOnlyTheFirstWrappedLine) {
    // Column 50 leaves 908 - 800 = 108 pixels: "ABCDEFGH" fits (14 + 7 x 12 = 98),
    // the word after the space goes to a line that is not drawn.
    drawTextAtCell(50, 2, "ABCDEFGH IJKL");
    const uitest::Box box = uitest::textBox(uitest::queuedRects(), styleColor(ColorForeground), 0,
                                            0, WindowWidth, WindowHeight);
    EXPECT_EQ(box.count, uitest::litPixels("ABCDEFGH"));
    EXPECT_EQ(box.left, screenLayout.textX + 800 + 2);
    EXPECT_EQ(box.top, screenLayout.textY + 32 + 2);
}

} // namespace
