/*
 * Builds a frame as a queue of drawing commands, from back to front: background, output pane,
 * command line, buttons and status, then the save/load panel and the context menu when they are
 * open. Layout, colours and game state are read afresh for each frame, and nothing here changes
 * the game record. Selections are painted as rectangles before the text they belong to. The time
 * is passed in, so composing can be done apart from presenting.
 */
#include "ui/frame_composition.h"

#include "core/game_clock.h"
#include "core/game_state.h"
#include "graphics/graphics_commands.h"
#include "ui/save_load_panel_draw.h"
#include "ui/font_metrics.h"
#include "ui/output_pane.h"
#include "ui/style_sheet.h"
#include "ui/text_drawing.h"
#include "ui/widgets.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

void rect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color) {
    appendGraphicsCommand(OpRect, x, y, w, h, static_cast<int32_t>(color));
}

// Puts the zeros in front and keeps the last digits: 7 with three digits becomes 0007 and then
// 007. A value with more digits than asked for loses its leading ones.
std::string padded(uint64_t value, int digits) {
    const std::string text = std::string(digits, '0') + std::to_string(value);
    return text.substr(text.size() - digits);
}

std::string safeSubstr(const std::string& text, int64_t start, int64_t count) {
    // std::string::substr throws when the start lies past the end, so these cases give an empty
    // string instead.
    if (start < 0 || start >= static_cast<int64_t>(text.size()) || count <= 0) return "";
    return text.substr(start, count);
}

void drawOutputPane() {
    const ScreenLayout& l = screenLayout;
    const int32_t b = styleMetric(MetricScreenBorder);
    rect(l.screenX, l.screenY, l.screenW, l.screenH, styleColor(ColorScreenBorder));
    // The border is what remains visible of the first rectangle after this smaller one is laid
    // over it.
    rect(l.screenX + b, l.screenY + b, l.screenW - 2 * b, l.screenH - 2 * b,
         styleColor(ColorScreen));

    const std::string text = getOutputPaneText();
    std::vector<WrappedLine> lines;
    // Wrapped by the same function that turns pointer positions into text offsets, so a click
    // lands on the character drawn there.
    wrapOutputText(text, lines);
    const int64_t count = static_cast<int64_t>(lines.size());
    const int32_t first = firstVisibleOutputLine(static_cast<int32_t>(count));
    const bool selecting =
        liveGame.outputSelectionActive == 1 && liveGame.outputAnchor != liveGame.outputEnd;
    // The anchor may lie after the end when the selection was dragged backwards, so the two are
    // put in order first.
    const int64_t lo = std::min(liveGame.outputAnchor, liveGame.outputEnd);
    const int64_t hi = std::max(liveGame.outputAnchor, liveGame.outputEnd);
    for (int32_t row = 0; row < l.textRows && first + int64_t{row} < count; ++row) {
        const WrappedLine& line = lines[first + row];
        const int32_t y = l.textY + 16 * row;
        // Line starts are 1-based, while substr and the selection offsets count from 0.
        const std::string segment = text.substr(line.start - 1, line.length);
        if (selecting) {
            // Shifts the selection to offsets within this line and clips it. With a line starting
            // at 11 and a selection from 5 to 15, a is 0 and b2 is 5, so the first five characters
            // are highlighted. A line outside the selection ends with a >= b2.
            const int64_t a = std::max<int64_t>(lo - (line.start - 1), 0);
            const int64_t b2 = std::min<int64_t>(hi - (line.start - 1), line.length);
            if (a < b2) {
                // Both edges are measured from the start of the line, so columns shared by
                // neighbouring characters are counted as they are in the full line.
                const int32_t x0 = measureTextWidth2x(segment.substr(0, a));
                const int32_t x1 = measureTextWidth2x(segment.substr(0, b2));
                if (x0 < x1) rect(l.textX + x0, y, x1 - x0, 16, SelectionHighlightColor);
            }
        }
        drawText(l.textX, y, segment, styleColor(ColorForeground));
    }
}

void drawCommandLine(double now) {
    const ScreenLayout& l = screenLayout;
    const int32_t h = styleMetric(MetricEntryHeight);
    rect(l.screenX, l.entryY, l.entryWidth, h, styleColor(ColorCommandBorder));
    rect(l.screenX + 1, l.entryY + 1, l.entryWidth - 2, h - 2, styleColor(ColorCommand));

    const int32_t chars = commandLineWindowChars();
    const int32_t offset = commandLineWindowOffset();
    // The part of the command that fits the entry box; the offset tells how many characters are
    // scrolled out on the left.
    const std::string window = safeSubstr(liveGame.commandLine, offset, chars);
    const bool onPanel = liveGame.activeScreen == ScreenSaveLoadPanel;

    // An active output selection hides this highlight, so the two are not shown together.
    if (liveGame.outputSelectionActive == 0 && liveGame.inputAnchor != liveGame.inputEnd &&
        !onPanel) {
        // Clips the selection to the visible window. With offset 10, 20 visible characters and a
        // selection from 5 to 15, lo is 10 and hi is 15, which highlights the first five
        // characters of the window.
        const int64_t lo = std::max(std::min(liveGame.inputAnchor, liveGame.inputEnd), offset);
        const int64_t hi = std::min<int64_t>(std::max(liveGame.inputAnchor, liveGame.inputEnd),
                                             int64_t{offset} + chars);
        if (lo < hi) {
            // The prompt is measured along with the text, because the selection offsets do not
            // count it.
            const int32_t x0 = measureTextWidth2x("> " + safeSubstr(window, 0, lo - offset));
            const int32_t x1 = measureTextWidth2x("> " + safeSubstr(window, 0, hi - offset));
            if (x1 - x0 > 0)
                rect(l.screenX + 9 + x0, l.entryY + 11, x1 - x0, 24, SelectionHighlightColor);
        }
    }

    drawText(l.screenX + 9, l.entryY + 14, "> " + window, styleColor(ColorForeground));

    if (isCaretBlinkOn(now) && liveGame.ended == 0 && !onPanel) {
        const std::string before =
            safeSubstr(liveGame.commandLine, offset, int64_t{liveGame.commandCaret} - offset);
        const int32_t x = l.screenX + 9 + measureTextWidth2x("> " + before);
        rect(x, l.entryY + 13, 2, 19, styleColor(ColorForeground));
    }
}

void drawButtonsAndStatus() {
    const ScreenLayout& l = screenLayout;
    const int32_t gap = styleMetric(MetricEntryGap);
    // The buttons follow the entry box, so their positions move with its width.
    const int32_t sendX = l.screenX + l.entryWidth + gap;
    drawButton(sendX, l.entryY, 80, "Send");
    drawButton(sendX + 80 + gap, l.entryY, 122, "Save Slots");
    drawText(l.screenX, l.hudY, formatStatusLine(getGameClockMilliseconds(), liveGame.turns),
             styleColor(ColorHud));
}

} // namespace

bool isCaretBlinkOn(double now) {
    // Counts half seconds, and an even count means on: 3.2 gives 6 and shows the caret, 3.7 gives
    // 7 and hides it.
    const double halves = std::floor(2.0 * now);
    return std::fmod(halves, 2.0) == 0.0;
}

std::string formatStatusLine(uint64_t milliseconds, uint64_t turns) {
    // Each field is the remainder left by the larger unit. 93784005 ms is 93784 s, that is 1 day,
    // 2 hours, 3 minutes and 4 seconds, and shows as 00001:02:03:04.005.
    const uint64_t s = milliseconds / 1000;
    return "TIME " + padded(s / 86400, 5) + ":" + padded((s % 86400) / 3600, 2) + ":" +
           padded((s % 3600) / 60, 2) + ":" + padded(s % 60, 2) + "." +
           padded(milliseconds % 1000, 3) + " TURNS " + std::to_string(turns);
}

void composeGameFrame(double now) {
    appendGraphicsCommand(OpClear, 0, 0, 0, 0, static_cast<int32_t>(FrameClearColor));
    rect(0, 0, WindowWidth, WindowHeight, styleColor(ColorBackground));
    drawOutputPane();
    drawCommandLine(now);
    drawButtonsAndStatus();
    if (liveGame.activeScreen == ScreenSaveLoadPanel) drawSaveLoadPanelAt(now);
    // Queued last so that the menu lies over everything else, the panel included.
    if (liveGame.menuOpen) drawContextMenu();
}

void drawGameFrame() {
    // One clock reading serves the whole frame, so the command line and the panel work from the
    // same time.
    composeGameFrame(timerSeconds());
    presentFrame();
}
