/*
 * Edits one of two text fields, the slot name or the command line, picked anew on each call from
 * the active screen. Each field has its own caret, but both share one selection, the anchor and
 * end in liveGame. An edit first settles the selected range, then changes the text, then writes
 * caret and selection back together. Offsets are stored unchecked by the setter, so the editing
 * code clamps them before they index the string.
 */
#include "input/input_fields.h"

#include <algorithm>

#include "core/game_state.h"
#include "input/input_bindings.h"

bool isSaveLoadPanelOpen() {
    return liveGame.activeScreen == ScreenSaveLoadPanel;
}

namespace {
int32_t& activeCaret() {
    return isSaveLoadPanelOpen() ? liveGame.slotCaret : liveGame.commandCaret;
}
int32_t fieldLength() {
    return static_cast<int32_t>(activeInputField().size());
}
} // namespace

std::string& activeInputField() {
    return isSaveLoadPanelOpen() ? liveGame.slotField : liveGame.commandLine;
}

int32_t inputFieldMaxLength() {
    return isSaveLoadPanelOpen() ? SlotFieldMaxLength : CommandLineMaxLength;
}

int32_t getInputCaret() {
    return activeCaret();
}

void setInputCaret(int32_t caret) {
    activeCaret() = caret;
}

void collapseInputSelection() {
    liveGame.inputAnchor = liveGame.inputEnd = activeCaret();
    liveGame.inputDragging = 0;
}

// The anchor may lie after the end, as when selecting leftwards: anchor 5 and end 2 give 2 to 5.
// Stale offsets beyond the text can still leave start above end, so callers test start < end
// before using the range.
void getInputSelectionRange(int32_t& start, int32_t& end) {
    start = liveGame.inputAnchor;
    end = liveGame.inputEnd;
    if (end < start) std::swap(start, end);
    if (start < 0) start = 0;
    if (end > fieldLength()) end = fieldLength();
}

std::string sanitizePastedText(const std::string& text) {
    std::string result;
    const size_t limit = static_cast<size_t>(inputFieldMaxLength());
    for (unsigned char c : text) {
        // A line break or tab becomes a space unless the result is empty or already ends in one,
        // so "a", CR, LF, "b" gives "a b".
        if (c == 13 || c == 10 || c == 9) {
            if (!result.empty() && result.back() != ' ') result += ' ';
        } else if (c >= 32 && c <= 126) {
            result += static_cast<char>(c);
        }
        if (result.size() >= limit) break;
    }
    return result;
}

void insertIntoInputField(const std::string& text) {
    GameState& g = liveGame;
    // Once the game has ended the command line takes no more text, while a slot name can still be
    // entered.
    if (g.ended && !isSaveLoadPanelOpen()) return;
    std::string& field = activeInputField();
    int32_t start = activeCaret(), end = activeCaret();
    if (!g.outputSelectionActive) {
        int32_t s, e;
        getInputSelectionRange(s, e);
        if (s < e) start = s, end = e;
    }
    const int32_t length = static_cast<int32_t>(field.size());
    start = std::clamp(start, 0, length);
    end = std::clamp(end, start, length);
    // Selected text counts as free room because it is replaced: with a maximum of 250, a length of
    // 248 and 5 selected, 7 characters fit.
    int32_t room = std::max(0, inputFieldMaxLength() - (length - (end - start)));
    std::string kept = text.substr(0, static_cast<size_t>(room));
    // With a selection, empty text goes on and deletes it.
    if (start == end && kept.empty()) return;
    field = field.substr(0, start) + kept + field.substr(end);
    activeCaret() = start + static_cast<int32_t>(kept.size());
    g.outputSelectionActive = 0;
    g.inputAnchor = g.inputEnd = activeCaret();
    g.inputDragging = 0;
}

void insertTextAtCaret(const std::string& text) {
    insertIntoInputField(text);
}

void editInputField(uint8_t action, int32_t shift) {
    GameState& g = liveGame;
    std::string& field = activeInputField();
    const int32_t length = static_cast<int32_t>(field.size());
    const int32_t oldCaret = std::clamp(activeCaret(), 0, length);
    int32_t start = oldCaret, end = oldCaret;
    if (!g.outputSelectionActive) getInputSelectionRange(start, end);
    const bool selected = !g.outputSelectionActive && start < end;
    int32_t caret = oldCaret;
    switch (action) {
    case BACKSPACE:
    case DELETE:
        if (selected) {
            field.erase(start, end - start);
            caret = start;
        } else if (action == BACKSPACE && oldCaret > 0) {
            field.erase(oldCaret - 1, 1);
            caret = oldCaret - 1;
        } else if (action == DELETE && oldCaret < length) {
            field.erase(oldCaret, 1);
        }
        break;
    case LEFT:
        // Without Shift an arrow drops the selection and lands on its edge: for 2 to 5, Left goes
        // to 2 and Right to 5.
        caret = (selected && !shift) ? start : std::max(0, oldCaret - 1);
        break;
    case RIGHT:
        caret = (selected && !shift) ? end : std::min(length, oldCaret + 1);
        break;
    case HOME:
        caret = 0;
        break;
    case END:
        caret = length;
        break;
    default:
        break;
    }
    activeCaret() = caret;
    if (shift && action != BACKSPACE && action != DELETE) {
        // A new selection starts at the old caret; an existing one keeps its anchor, so Shift+Left
        // twice from 4 selects 2 to 4.
        if (g.inputAnchor == g.inputEnd || g.outputSelectionActive) g.inputAnchor = oldCaret;
        g.inputEnd = caret;
        g.outputSelectionActive = 0;
    } else {
        g.inputAnchor = g.inputEnd = caret;
        g.outputSelectionActive = 0;
        g.inputDragging = 0;
    }
}
