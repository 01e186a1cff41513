/*
 * Draws buttons and the context menu, and maps window points to menu entries and to caret
 * positions in the active input field. The state lives in liveGame: the active screen decides
 * which field is meant, and the menu kind decides how many entries there are. Drawing and hit
 * testing use the same offsets and view starts, so a change to one side has to be made on the
 * other. A field's view start is derived from its caret on each call, unless a running drag holds
 * it.
 */
#include "ui/widgets.h"

#include "core/game_state.h"
#include "graphics/graphics_commands.h"
#include "ui/font_metrics.h"
#include "ui/style_sheet.h"
#include "ui/text_drawing.h"

#include <algorithm>

namespace {

constexpr uint32_t MenuShadowColor = 0xFF101015u;
constexpr int32_t MenuWidth = 208;

struct MenuEntry {
    const char* label;
    const char* shortcut;
};

// The index is the entry number used by the hit test, the enabled check and the drawing. The
// output menu shows just the first two, so Paste has to stay last.
constexpr MenuEntry menuEntries[3] = {
    {"Select All", "Ctrl+A"},
    {"Copy", "Ctrl+C"},
    {"Paste", "Ctrl+V"},
};

void rect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color) {
    appendGraphicsCommand(OpRect, x, y, w, h, static_cast<int32_t>(color));
}

bool isInputMenu() {
    return liveGame.menuKind == MenuInput;
}

int32_t clampToLength(int64_t value, const std::string& text) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, text.size()));
}

// Gives an empty string where substr would throw for a start past the end, as can happen when a
// view start no longer fits the text.
std::string safeSubstr(const std::string& text, int64_t start, int64_t count) {
    if (start < 0 || start >= static_cast<int64_t>(text.size()) || count <= 0) return "";
    return text.substr(start, count);
}

} // namespace

void drawButton(int32_t x, int32_t y, int32_t width, const std::string& label) {
    const int32_t h = styleMetric(MetricEntryHeight);
    rect(x, y, width, h, styleColor(ColorButtonBorder));
    rect(x + 1, y + 1, width - 2, h - 2, styleColor(ColorButton));
    std::string shown = label;
    // The label loses characters from its end until it leaves 4 pixels free on each side; it may
    // end up empty.
    while (!shown.empty() && measureTextWidth2x(shown) > width - 8)
        shown.pop_back();
    drawText(x + (width - measureTextWidth2x(shown)) / 2, y + 14, shown,
             styleColor(ColorForeground));
}

int32_t contextMenuEntryCount() {
    return isInputMenu() ? 3 : 2;
}

int32_t getContextMenuEntryAt(int32_t x, int32_t y) {
    if (!liveGame.menuOpen) return -1;
    // The differences are taken in 64 bits so that far-off coordinates cannot overflow.
    const int64_t dx = int64_t{x} - liveGame.menuX;
    const int64_t dy = int64_t{y} - liveGame.menuY;
    const int64_t bottom = isInputMenu() ? 99 : 67;
    // The limits match the highlight, which starts 3 pixels in and is 202 wide and 32 high per
    // entry. A dy of 34 is still entry 0, 35 is entry 1, and 99 is below the last of three.
    if (dx < 3 || dx > 204 || dy < 3 || dy >= bottom) return -1;
    return static_cast<int32_t>((dy - 3) / 32);
}

bool isContextMenuEntryEnabled(int32_t entry) {
    switch (entry) {
    case 0:
        return true;
    case 1:
        // Copy needs a selection that is not empty in the very field or pane the menu was opened
        // for.
        if (liveGame.menuKind == MenuOutput) return liveGame.outputAnchor != liveGame.outputEnd;
        if (liveGame.menuKind == MenuInput) return liveGame.inputAnchor != liveGame.inputEnd;
        return false;
    case 2:
        // Paste stays possible on the Save / Load panel after the game has ended, but not in the
        // command line.
        return liveGame.menuKind == MenuInput &&
               (liveGame.activeScreen == ScreenSaveLoadPanel || liveGame.ended == 0);
    default:
        return false;
    }
}

void drawContextMenu() {
    // Three or two entries of 32 pixels plus 3 above and 3 below.
    const int32_t h = isInputMenu() ? 102 : 70;
    const int32_t last = isInputMenu() ? 2 : 1;
    const int32_t mx = liveGame.menuX;
    const int32_t my = liveGame.menuY;
    rect(mx + 4, my + 4, MenuWidth, h, MenuShadowColor);
    rect(mx, my, MenuWidth, h, styleColor(ColorPanelBorder));
    rect(mx + 1, my + 1, MenuWidth - 2, h - 2, styleColor(ColorPanel));
    for (int32_t i = 0; i <= last; ++i) {
        const int32_t ty = my + 12 + 32 * i;
        const bool enabled = isContextMenuEntryEnabled(i);
        if (liveGame.menuHover == i && enabled)
            rect(mx + 3, ty - 9, 202, 32, styleColor(ColorButton));
        const uint32_t color = enabled ? styleColor(ColorForeground) : styleColor(ColorHud);
        drawText(mx + 12, ty, menuEntries[i].label, color);
        drawText(mx + 196 - measureTextWidth2x(menuEntries[i].shortcut), ty,
                 menuEntries[i].shortcut, color);
    }
}

void drawContextMenuIfOpen() {
    if (liveGame.menuOpen) drawContextMenu();
}

int32_t commandLineWindowChars() {
    // Counts in full 16-pixel cells and takes two off for the prompt. An entry width of 738 gives
    // 720 / 16 = 45 cells, so 43 characters.
    return (screenLayout.entryWidth - 18) / 16 - 2;
}

namespace {
// While a drag runs, the view it began in stays as long as it shows the caret,
// so that every pointer position maps into the view that was on the screen.
int32_t heldWindowStart(int32_t start, int32_t caret, int32_t chars) {
    const int32_t held = liveGame.inputDragView;
    // The caret may stand right behind the last visible character, hence <=. With 22 characters
    // and a held start of 3, caret 25 keeps the view, while caret 26 moves it to start 4.
    if (liveGame.inputDragging && held >= 0 && caret >= held && caret - held <= chars) return held;
    return start;
}
} // namespace

int32_t commandLineWindowOffset() {
    const int32_t chars = commandLineWindowChars();
    const int32_t caret = liveGame.commandCaret;
    // Without a drag the view scrolls just far enough to keep the caret at its right end: caret 50
    // with 43 characters starts at 7.
    return heldWindowStart(caret > chars ? caret - chars : 0, caret, chars);
}

int32_t savePanelLeft() {
    return (WindowWidth - styleMetric(MetricPanelWidth)) / 2;
}

int32_t slotFieldWindowStart() {
    const int32_t caret = liveGame.slotCaret;
    return heldWindowStart(caret > SlotFieldVisibleChars ? caret - SlotFieldVisibleChars : 0, caret,
                           SlotFieldVisibleChars);
}

int32_t activeFieldWindowStart() {
    return liveGame.activeScreen == ScreenSaveLoadPanel ? slotFieldWindowStart()
                                                        : commandLineWindowOffset();
}

bool isInInputField(int32_t x, int32_t y) {
    if (liveGame.activeScreen == ScreenSaveLoadPanel) {
        const int32_t px = savePanelLeft();
        return y >= 267 && y <= 304 && x >= px + 17 && x < px + styleMetric(MetricPanelWidth) - 17;
    }
    const ScreenLayout& l = screenLayout;
    return x >= l.screenX && x < l.screenX + l.entryWidth && y >= l.entryY &&
           y < l.entryY + styleMetric(MetricEntryHeight);
}

// Finds the index within the visible characters first and then adds the view start. Both fields
// have a single line, so y plays no part.
int32_t getInputCaretAt(int32_t x, int32_t /*y*/) {
    if (liveGame.activeScreen == ScreenSaveLoadPanel) {
        const int32_t start = slotFieldWindowStart();
        const std::string window = safeSubstr(liveGame.slotField, start, SlotFieldVisibleChars);
        // 24 is the text inset used by drawSlotField; the two have to agree.
        return clampToLength(
            int64_t{start} + caretIndexForX2x(window, offsetFrom(x, int64_t{savePanelLeft()} + 24)),
            liveGame.slotField);
    }
    const int32_t offset = commandLineWindowOffset();
    const std::string window =
        "> " + safeSubstr(liveGame.commandLine, offset, commandLineWindowChars());
    // The two prompt characters are no caret positions: a click on them lands on
    // the first visible character, also when the window is scrolled.
    const int32_t index =
        caretIndexForX2x(window, offsetFrom(x, int64_t{screenLayout.screenX} + 9));
    // With offset 7, index 5 gives 7 + 3 = 10, and index 1, inside the prompt, gives 7.
    return clampToLength(int64_t{offset} + std::max(0, index - 2), liveGame.commandLine);
}
