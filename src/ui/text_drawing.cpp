/*
 * Turns text into small rectangles by walking the font's bitmaps. drawText places glyphs by their
 * own widths and pair overlaps, while drawTextAtCell wraps the text to the space right of its cell
 * and hands the first line to drawText.
 */
#include "ui/text_drawing.h"

#include "core/game_state.h"
#include "graphics/graphics_commands.h"
#include "ui/font_metrics.h"
#include "ui/style_sheet.h"

#include <vector>

void drawText(int32_t x, int32_t y, const std::string& text, uint32_t color) {
    const int32_t colorArg = static_cast<int32_t>(color);
    int32_t pen = x;
    int previous = -1;
    for (const char ch : text) {
        // A plain char may be negative, which would index the glyph tables out of range.
        int c = static_cast<unsigned char>(ch);
        if (!liveGame.glyphLoaded[c]) c = 32;
        if (previous >= 0) pen -= glyphPairOverlap2x(previous, c);
        const int skip = liveFont.leftSkip[c];
        const int last = skip + liveFont.advance[c];
        for (int r = 0; r < 8; ++r) {
            const uint8_t bits = liveGame.glyphBits[c * 8 + r];
            if (bits == 0) continue;
            // Bit 0x80 is the leftmost pixel; the skipped columns move the glyph left, so its
            // first kept column lands on the pen.
            for (int k = skip; k < last && k < 8; ++k)
                if (bits & (0x80 >> k))
                    appendGraphicsCommand(OpRect, pen + 2 * (k - skip), y + 2 * r, 2, 2, colorArg);
        }
        pen += 2 * liveFont.advance[c];
        previous = c;
    }
}

void drawTextAtCell(int32_t column, int32_t row, const std::string& text) {
    if (row < 0 || row >= screenLayout.textRows || column < 0 || column >= screenLayout.textColumns)
        return;
    std::vector<WrappedLine> lines;
    wrapText(liveFont, text, outputWrapWidth() - 16 * column, 2, lines);
    const WrappedLine& first = lines[0];
    drawText(screenLayout.textX + 16 * column, screenLayout.textY + 16 * row,
             text.substr(first.start - 1, first.length), styleColor(ColorForeground));
}
