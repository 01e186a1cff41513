/*
 * Hit-tests a click against the screen that is showing and runs the control under it. The game
 * screen's controls are placed from the layout and style metrics, the panel's mostly from fixed
 * rows. Clicks that move a caret or fill the slot field also collapse the selection, which both
 * fields share.
 */
#include "input/pointer_clicks.h"

#include <string>

#include "adventure/command_interpreter.h"
#include "core/game_state.h"
#include "input/command_history.h"
#include "saves/save_load_panel.h"
#include "saves/save_operations.h"
#include "saves/save_slots.h"
#include "ui/style_sheet.h"
#include "ui/widgets.h"

namespace {
// The panel's fixed rows, matching its drawing.
constexpr int32_t PanelTop = 95;
constexpr int32_t PanelBottom = 631;
constexpr int32_t SlotFieldTop = 266;
constexpr int32_t SlotFieldBottom = 304;
constexpr int32_t SlotListTop = 354;
constexpr int32_t SlotListBottom = 500;
constexpr int32_t SlotRowHeight = 21;
constexpr int32_t ButtonRowTop = 561;

int32_t metric(StyleMetric m) {
    return styleSheet.metrics[m];
}

void placeCaret(int32_t& caret, int32_t x, int32_t y) {
    caret = getInputCaretAt(x, y);
    liveGame.inputAnchor = liveGame.inputEnd = caret;
    liveGame.inputDragging = 0;
}

// Puts the caret after the last character, so typing continues the name.
void showSlotName(const std::string& name) {
    liveGame.slotField = name;
    liveGame.slotCaret = static_cast<int32_t>(name.size());
    liveGame.inputAnchor = liveGame.inputEnd = liveGame.slotCaret;
    liveGame.inputDragging = 0;
}

bool clickGameScreen(int32_t x, int32_t y) {
    GameState& g = liveGame;
    const int32_t gap = metric(MetricEntryGap);
    if (y < screenLayout.entryY || y >= screenLayout.entryY + metric(MetricEntryHeight))
        return false;
    const int32_t sendX = screenLayout.screenX + screenLayout.entryWidth + gap;
    if (x >= screenLayout.screenX && x < screenLayout.screenX + screenLayout.entryWidth) {
        placeCaret(g.commandCaret, x, y);
        return true;
    }
    if (x >= sendX && x < sendX + 80) {
        // The line is copied and the field reset before the command runs, so the reset cannot undo
        // what the command does to the live state. After the game has ended the line still enters
        // the history but is not interpreted.
        std::string line = g.commandLine;
        g.commandLine.clear();
        g.commandCaret = 0;
        g.inputAnchor = g.inputEnd = 0;
        g.inputDragging = 0;
        pushCommandHistory(line);
        if (!g.ended) interpretCommand(line);
        return true;
    }
    // This button is 122 wide and starts one gap after the 80 wide send button: with a gap of 10
    // it covers sendX + 90 to sendX + 211.
    if (x >= sendX + 80 + gap && x < sendX + gap + 202) {
        openSaveLoadPanel();
        return true;
    }
    return false;
}

bool clickPanel(int32_t x, int32_t y) {
    const int32_t width = metric(MetricPanelWidth);
    // Centres the panel in a width of 960, so a panel 440 wide starts at 260. Button ranges below
    // are relative to this edge.
    const int32_t left = (960 - width) / 2;
    const int32_t rx = x - left;
    // A click outside the panel closes it and goes no further.
    if (y < PanelTop || y > PanelBottom || x < left || x >= left + width) {
        closeSaveLoadPanel();
        return true;
    }
    if (y >= SlotFieldTop && y <= SlotFieldBottom) {
        placeCaret(liveGame.slotCaret, x, y);
        return true;
    }
    if (y >= SlotListTop && y <= SlotListBottom) {
        refreshSlotList();
        // Rows are 21 high, so y 354 to 374 is row 0 and y 500 is row 6. A row past the last slot
        // leaves the field alone.
        int32_t row = (y - SlotListTop) / SlotRowHeight;
        if (row < slotList.count) showSlotName(slotList.names[row]);
        return true;
    }
    if (y < ButtonRowTop || y > ButtonRowTop - 1 + metric(MetricEntryHeight)) return false;
    const bool save = rx >= 16 && rx <= 92, load = rx >= 102 && rx <= 178,
               remove = rx >= 188 && rx <= 264;
    if (save || load || remove) {
        // A copy: a load replaces the whole live record, the field included.
        const std::string name = sanitizeSlotName(liveGame.slotField);
        // Shows the sanitized name, so the field matches the slot acted on.
        showSlotName(name);
        if (save) {
            saveSlot(name);
            refreshSlotList();
        } else if (load) {
            loadSlot(name);
        } else {
            deleteSlot(name);
        }
        return true;
    }
    if (rx >= 274 && rx <= 343) {
        resetToNewGame();
        return true;
    }
    if (rx >= 352 && rx <= 425) {
        closeSaveLoadPanel();
        return true;
    }
    return false;
}
} // namespace

bool handlePointerClick(int32_t x, int32_t y) {
    if (liveGame.activeScreen == ScreenSaveLoadPanel) return clickPanel(x, y);
    return clickGameScreen(x, y);
}
