/*
 * Carries out select all, copy and paste, and runs the context menu that offers them. The output
 * pane and the input field share selection state in liveGame: outputSelectionActive decides which
 * of them select all and copy act on, and an open save/load panel forces the input side. Paste
 * goes to the input field whichever selection is set. The results of copying from the input field
 * and of pasting go to the start-up log.
 */
#include "input/clipboard_commands.h"

#include <string>

#include "core/game_state.h"
#include "core/startup_log.h"
#include "graphics/graphics_commands.h"
#include "graphics/presentation_backend.h"
#include "input/input_fields.h"
#include "ui/output_pane.h"
#include "ui/widgets.h"

namespace {
constexpr int32_t MenuWidth = 208;
constexpr int32_t MenuOutputHeight = 70;
constexpr int32_t MenuInputHeight = 102;

} // namespace

void closeContextMenu() {
    liveGame.menuOpen = 0;
    liveGame.menuHover = -1;
}

void openContextMenu(int32_t x, int32_t y) {
    GameState& g = liveGame;
    int32_t height;
    if (isInInputField(x, y)) {
        // Moving from an output selection to the input collapses the old input range to the caret,
        // so a stale range is not left for Copy. Without an output selection the input range is
        // kept.
        if (g.outputSelectionActive) g.inputAnchor = g.inputEnd = getInputCaret();
        g.menuKind = MenuInput;
        g.outputSelectionActive = 0;
        height = MenuInputHeight;
    } else if (!isSaveLoadPanelOpen() && isInOutputPane(x, y)) {
        // An output selection that is already active survives, so the menu can copy it; otherwise
        // the range starts empty.
        if (g.outputSelectionActive != 1) g.outputAnchor = g.outputEnd = 0;
        g.menuKind = MenuOutput;
        g.outputSelectionActive = 1;
        height = MenuOutputHeight;
    } else {
        closeContextMenu();
        return;
    }
    g.menuX = x;
    g.menuY = y;
    g.outputDragging = 0;
    g.inputDragging = 0;
    // Keep the menu inside the window with a 2-pixel margin.
    if (g.menuX + MenuWidth > 958) g.menuX = 958 - MenuWidth;
    // With y = 700 and the input menu's height of 102, 802 passes 766, so the menu moves up to
    // 664.
    if (g.menuY + height > 766) g.menuY = 766 - height;
    if (g.menuX < 2) g.menuX = 2;
    if (g.menuY < 2) g.menuY = 2;
    g.menuOpen = 1;
    g.menuHover = -1;
}

void handleContextMenuClick(int32_t x, int32_t y) {
    int32_t entry = getContextMenuEntryAt(x, y);
    bool enabled = isContextMenuEntryEnabled(entry);
    ContextMenuKind kind = liveGame.menuKind;
    // Closed before the entry is judged, so a click that hits no usable entry still dismisses the
    // menu.
    closeContextMenu();
    if (entry < 0 || !enabled) return;
    if (entry == 0)
        selectAll();
    else if (entry == 1)
        copySelectionToClipboard();
    else if (entry == 2 && kind == MenuInput)
        pasteClipboardIntoInput();
}

void selectAll() {
    GameState& g = liveGame;
    if (!isSaveLoadPanelOpen() && g.outputSelectionActive == 1) {
        g.outputDragging = 0;
        g.outputAnchor = 0;
        g.outputEnd = static_cast<int32_t>(getOutputPaneText().size());
        return;
    }
    int32_t length = static_cast<int32_t>(activeInputField().size());
    setInputCaret(length);
    g.inputAnchor = 0;
    g.inputEnd = length;
    g.outputSelectionActive = 0;
    g.inputDragging = 0;
}

void copySelectionToClipboard() {
    if (!isSaveLoadPanelOpen() && liveGame.outputSelectionActive == 1) {
        copyOutputSelection();
        return;
    }
    int32_t start, end;
    getInputSelectionRange(start, end);
    // The end is exclusive: start 2 and end 5 copy three bytes, and equal ends mean nothing is
    // selected.
    if (start < end) {
        std::string text = activeInputField().substr(start, end - start);
        if (setClipboardText(text))
            appendStartupLog("Clipboard: copied input selection (" + std::to_string(end - start) +
                             " bytes)");
        else
            appendStartupLog("WARN: input clipboard copy failed: " + getBackendMessage());
        return;
    }
    appendStartupLog(
        "Clipboard: copy ignored, input selection is empty (use Ctrl+A or Shift+Arrow)");
}

void pasteClipboardIntoInput() {
    std::string text = getClipboardText();
    if (text.empty()) {
        appendStartupLog("WARN: input clipboard paste: " + getBackendMessage());
        return;
    }
    text = sanitizePastedText(text);
    if (text.empty()) {
        appendStartupLog("WARN: input clipboard paste: no allowed characters");
        return;
    }
    // The outcome is judged by comparing the field's text, so a paste that leaves it identical is
    // logged as no change.
    std::string before = activeInputField();
    insertIntoInputField(text);
    if (activeInputField() != before)
        appendStartupLog("Clipboard: pasted into input field");
    else
        appendStartupLog("WARN: input clipboard paste: no change (full field or ended game)");
}
