/*
 * Applies the queued input actions to the game state and reports whether a redraw is needed.
 * processInputActions empties the queue through applyAction, which routes entries to editing,
 * history, scrolling, clipboard, menu or save/load panel code. Drags span several actions: a click
 * sets the anchor and a dragging flag, pointer moves extend the end, and the drag end fixes it. An
 * open context menu takes clicks, accept and cancel before anything else does.
 */
#include "input/input_dispatch.h"

#include <algorithm>
#include <string>

#include "adventure/command_interpreter.h"
#include "core/game_state.h"
#include "core/startup_log.h"
#include "input/clipboard_commands.h"
#include "input/command_history.h"
#include "input/input_bindings.h"
#include "input/input_fields.h"
#include "input/input_poll.h"
#include "input/input_queue.h"
#include "input/pointer_clicks.h"
#include "saves/save_load_panel.h"
#include "ui/output_pane.h"
#include "ui/style_sheet.h"
#include "ui/widgets.h"

// Set by QUIT and cleared by resetInputState; actions queued after a QUIT are still applied.
int32_t quitRequested = 0;

namespace {
bool submitCommandLine() {
    GameState& g = liveGame;
    // Accept with a menu open just dismisses the menu; the typed line stays for the next accept.
    if (g.menuOpen) {
        closeContextMenu();
        return true;
    }
    if (isSaveLoadPanelOpen() || g.ended) return false;
    // Copied and cleared before the interpreter runs, so whatever a command changes in the input
    // state is not wiped afterwards.
    std::string line = g.commandLine;
    g.commandLine.clear();
    g.commandCaret = 0;
    g.outputSelectionActive = 0;
    g.inputDragging = 0;
    g.inputAnchor = g.inputEnd = 0;
    pushCommandHistory(line);
    interpretCommand(line);
    return true;
}

// One step of the output pane, towards older text (Page Up) or newer text. The
// view stops once the last wrapped line sits on the bottom row, so the scroll
// position stops there too: a step that cannot move the view changes nothing,
// and a position beyond that point (from a save) counts as the point itself.
// Play counts lines back from the newest, the help splash counts its first line
// from the top; either way Page Up shows earlier text.
bool scrollOutput(bool towardsOlder) {
    GameState& g = liveGame;
    if (isSaveLoadPanelOpen()) return false;
    // 50 wrapped lines on 20 rows allow positions 0 to 30; text that fits gives 0, so no step can
    // move.
    const int32_t limit = std::max(0, countWrappedOutputLines() - screenLayout.textRows);
    const bool splash = g.activeScreen == ScreenHelpSplash;
    const int32_t roll = std::clamp(g.bufferRoll, 0, limit);
    // The test is an exclusive or: older adds 1 in play but subtracts 1 on the splash, and newer
    // does the reverse. With a limit of 30, a stored 99 counts as 30, and a step to newer text in
    // play gives 29.
    const int32_t next = towardsOlder != splash ? roll + 1 : roll - 1;
    if (next < 0 || next > limit) return false;
    g.bufferRoll = next;
    return true;
}

bool followPointer(int32_t x, int32_t y) {
    GameState& g = liveGame;
    bool redraw = false;
    pointerSnapshot.x = x;
    pointerSnapshot.y = y;
    if (g.menuOpen) {
        int32_t hover = getContextMenuEntryAt(x, y);
        if (hover != g.menuHover) {
            g.menuHover = hover;
            redraw = true;
        }
    }
    if (g.outputDragging) {
        g.outputEnd = getOutputCharIndexAt(x, y);
        redraw = true;
    }
    if (g.inputDragging) {
        int32_t caret = getInputCaretAt(x, y);
        setInputCaret(caret);
        g.inputEnd = caret;
        redraw = true;
    }
    return redraw;
}

bool click(int32_t x, int32_t y) {
    GameState& g = liveGame;
    if (g.menuOpen) {
        handleContextMenuClick(x, y);
        return true;
    }
    if (!isSaveLoadPanelOpen() && isInOutputPane(x, y)) {
        int32_t index = getOutputCharIndexAt(x, y);
        g.inputDragging = 0;
        g.outputAnchor = g.outputEnd = index;
        g.outputSelectionActive = 1;
        g.outputDragging = 1;
        return true;
    }
    g.outputDragging = 0;
    g.outputSelectionActive = 0;
    const bool inField = isInInputField(x, y);
    // The press lands in the view on the screen; a drag from it keeps that view
    // even when the new caret would scroll it, or the release would select.
    g.inputDragging = 0;
    const int32_t view = activeFieldWindowStart();
    const bool redraw = handlePointerClick(x, y);
    if (inField) {
        // Taken after the click has been handled, so the selection starts empty at the resulting
        // caret.
        g.inputAnchor = g.inputEnd = getInputCaret();
        g.inputDragView = view;
        g.inputDragging = 1;
    } else {
        g.inputDragging = 0;
    }
    return redraw;
}

bool endDrag(int32_t x, int32_t y) {
    GameState& g = liveGame;
    bool redraw = false;
    if (g.outputDragging) {
        // The release position sets the end once more, so a drag counts even when no pointer move
        // came before the release.
        g.outputEnd = getOutputCharIndexAt(x, y);
        g.outputDragging = 0;
        redraw = true;
    }
    if (g.inputDragging) {
        int32_t caret = getInputCaretAt(x, y);
        setInputCaret(caret);
        g.inputEnd = caret;
        g.inputDragging = 0;
        redraw = true;
    }
    return redraw;
}

bool applyAction(const InputAction& a) {
    GameState& g = liveGame;
    switch (a.code) {
    case QUIT:
        quitRequested = 1;
        return false;
    case ACCEPT:
        return submitCommandLine();
    case TEXT:
        if (g.menuOpen) closeContextMenu();
        // Codes outside printable ASCII insert nothing, yet the action still asks for a redraw.
        if (a.arg >= 32 && a.arg <= 126)
            insertTextAtCaret(std::string(1, static_cast<char>(a.arg)));
        return true;
    case BACKSPACE:
    case LEFT:
    case RIGHT:
    case HOME:
    case END:
    case DELETE:
        // An ended game refuses edits, except while the save/load panel is open.
        if (!isSaveLoadPanelOpen() && g.ended) return false;
        editInputField(a.code, a.arg);
        return true;
    case SCROLL_UP:
        return scrollOutput(true);
    case SCROLL_DOWN:
        return scrollOutput(false);
    case POINTER:
    case FOCUS_INPUT:
        return followPointer(a.x, a.y);
    case CLICK:
        return click(a.x, a.y);
    case DRAG_END:
        return endDrag(a.x, a.y);
    case CANCEL:
        // One layer per press: with both menu and panel open, the first cancel closes the menu and
        // the second the panel.
        if (g.menuOpen) {
            closeContextMenu();
            return true;
        }
        if (!isSaveLoadPanelOpen()) return false;
        closeSaveLoadPanel();
        return true;
    case OPEN_SAVE:
        if (isSaveLoadPanelOpen()) return false;
        openSaveLoadPanel();
        return true;
    case HISTORY_UP:
    case HISTORY_DOWN:
        return recallCommandHistory(a.code == HISTORY_UP);
    case TOGGLE_GLYPH:
        if (isSaveLoadPanelOpen()) return false;
        g.glyphToggle = 1 - g.glyphToggle;
        return true;
    case SELECT_ALL:
        closeContextMenu();
        selectAll();
        return true;
    case COPY:
        closeContextMenu();
        copySelectionToClipboard();
        return true;
    case PASTE:
        closeContextMenu();
        pasteClipboardIntoInput();
        return true;
    case CONTEXT_MENU:
        openContextMenu(a.x, a.y);
        return true;
    default:
        return false;
    }
}
} // namespace

bool processInputActions() {
    // After an overflow even the entries that fit are dropped, so no partly recorded sequence is
    // applied.
    if (inputQueue.overflow) {
        appendStartupLog("WARN: input event queue overflow; discarded frame and recovered");
        inputQueue.count = 0;
        inputQueue.overflow = 0;
        return false;
    }
    bool redraw = false;
    // Entries run in queue order and their results are merged, so one redraw covers the whole
    // queue.
    for (int32_t i = 0; i < inputQueue.count && i < InputQueueCapacity; ++i)
        if (applyAction(inputQueue.entries[i])) redraw = true;
    inputQueue.count = 0;
    return redraw;
}
