/*
 * Builds the Save / Load panel as rectangle and text commands, from back to front, so that what is
 * appended later covers what came before. The panel's width and left edge come from the style
 * metrics, while the heights are fixed window pixels. The name field is drawn from the same view
 * start that the pointer code uses, so a click lands on the character seen there. The slot list is
 * read again on each draw, and the row whose name equals the field is marked.
 */
#include "ui/save_load_panel_draw.h"

#include "core/game_clock.h"
#include "core/game_state.h"
#include "graphics/graphics_commands.h"
#include "saves/save_slots.h"
#include "ui/font_metrics.h"
#include "ui/frame_composition.h"
#include "ui/style_sheet.h"
#include "ui/text_drawing.h"
#include "ui/widgets.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

constexpr int VisibleSlotRows = 7;
constexpr int SlotNameShown = 20;
constexpr int StatusShown = 25;

void rect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color) {
    appendGraphicsCommand(OpRect, x, y, w, h, static_cast<int32_t>(color));
}

// Accepts a count below zero or past the end and cuts it to what exists, so callers can pass a
// caret or selection edge relative to the view without checking it first.
std::string head(const std::string& text, int64_t count) {
    if (count <= 0) return "";
    return text.substr(0, std::min<int64_t>(count, text.size()));
}

void drawSlotField(int32_t x, int32_t w, double now) {
    rect(x + 16, 266, w - 32, 39, styleColor(ColorCommandBorder));
    rect(x + 17, 267, w - 34, 37, styleColor(ColorCommand));

    const int32_t start = slotFieldWindowStart();
    const std::string& field = liveGame.slotField;
    // substr throws when the start lies past the end, so a view start at or beyond the length
    // gives an empty text instead.
    const std::string visible = start < static_cast<int32_t>(field.size())
                                    ? field.substr(start, SlotFieldVisibleChars)
                                    : "";
    if (liveGame.outputSelectionActive == 0 && liveGame.inputAnchor != liveGame.inputEnd) {
        // The selection ends may stand in either order, so they are sorted and then clipped to the
        // characters in view. With start 5 and a selection from 9 back to 3, a is 5 and b is 9:
        // the first four visible characters are highlighted.
        const int64_t a =
            std::max<int64_t>(std::min(liveGame.inputAnchor, liveGame.inputEnd), start);
        const int64_t b = std::min<int64_t>(std::max(liveGame.inputAnchor, liveGame.inputEnd),
                                            int64_t{start} + SlotFieldVisibleChars);
        if (b > a) {
            // Both edges are measured as prefixes of the visible text, because glyphs differ in
            // width and neighbours can overlap.
            const int32_t x0 = measureTextWidth2x(head(visible, a - start));
            const int32_t width = measureTextWidth2x(head(visible, b - start)) - x0;
            if (width > 0) rect(x + 24 + x0, 273, width, 21, SelectionHighlightColor);
        }
    }
    drawText(x + 24, 276, visible, styleColor(ColorForeground));
    if (isCaretBlinkOn(now)) {
        const int32_t cx = x + 24 + measureTextWidth2x(head(visible, liveGame.slotCaret - start));
        rect(cx, 274, 2, 20, styleColor(ColorForeground));
    }
}

void drawSlotList(int32_t x, int32_t w) {
    refreshSlotList();
    rect(x + 16, 345, w - 32, 164, styleColor(ColorCommandBorder));
    rect(x + 17, 346, w - 34, 162, styleColor(ColorBackground));
    if (slotList.count <= 0) {
        drawText(x + 24, 358, "No save slots found.", styleColor(ColorHud));
        return;
    }
    // Rows are 21 pixels apart and 20 high. The seventh covers y 480 to 499 and stays inside the
    // box, which ends at 507; an eighth would not fit.
    const int rows = std::min(slotList.count, VisibleSlotRows);
    for (int row = 0; row < rows; ++row) {
        const std::string& name = slotList.names[row];
        // The whole name is compared, although only its first 20 characters are drawn.
        const uint32_t fill =
            name == liveGame.slotField ? styleColor(ColorButton) : styleColor(ColorCommand);
        rect(x + 23, 354 + 21 * row, w - 46, 20, fill);
        drawText(x + 28, 356 + 21 * row, head(name, SlotNameShown), styleColor(ColorForeground));
    }
}

} // namespace

void drawSaveLoadPanelAt(double now) {
    const int32_t x = savePanelLeft();
    const int32_t w = styleMetric(MetricPanelWidth);
    const uint32_t fg = styleColor(ColorForeground);
    const uint32_t hud = styleColor(ColorHud);
    rect(0, 0, WindowWidth, WindowHeight, styleColor(ColorOverlay));
    rect(x, 95, w, 536, styleColor(ColorPanelBorder));
    rect(x + 2, 97, w - 4, 532, styleColor(ColorPanel));
    drawText(x + 18, 113, "Save / Load", fg);
    drawText(x + 18, 147, "Game clock is paused.", hud);
    drawText(x + 18, 183, "Save slots: Local only", fg);
    drawText(x + 18, 207, "Folder: ./save/", hud);
    drawText(x + 18, 245, "Storage File", fg);
    drawSlotField(x, w, now);
    drawText(x + 18, 321, "Available Save Slots", fg);
    drawSlotList(x, w);
    drawText(x + 18, 518, head(liveGame.statusLine, StatusShown), hud);
    drawButton(x + 16, 561, 77, "Save");
    drawButton(x + 102, 561, 77, "Load");
    drawButton(x + 188, 561, 77, "Delete");
    drawButton(x + 274, 561, 70, "Reset");
    drawButton(x + 352, 561, 74, "Close");
}

void drawSaveLoadPanel() {
    drawSaveLoadPanelAt(timerSeconds());
}
