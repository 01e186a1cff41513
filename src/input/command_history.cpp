/*
 * Keeps submitted lines oldest first in a fixed array and steps a cursor through them. The cursor
 * equals count when no entry is being recalled, and pushing a non-empty line puts it back there.
 */
#include "input/command_history.h"

#include "core/game_state.h"
#include "core/microcode_line.h"

CommandHistory commandHistory;

void pushCommandHistory(const std::string& line) {
    std::string entry = upperCaseAscii(normalizeCommandText(line));
    if (entry.empty()) return;
    CommandHistory& h = commandHistory;
    if (h.count > 0 && h.entries[h.count - 1] == entry) {
        h.cursor = h.count;
        return;
    }
    // When full, the oldest entry is dropped and the other 63 move down one slot.
    if (h.count == CommandHistoryCapacity) {
        for (int i = 0; i < CommandHistoryCapacity - 1; ++i)
            h.entries[i] = h.entries[i + 1];
        h.count = CommandHistoryCapacity - 1;
    }
    h.entries[h.count] = entry;
    h.count += 1;
    h.cursor = h.count;
}

bool recallCommandHistory(bool older) {
    CommandHistory& h = commandHistory;
    GameState& g = liveGame;
    if (g.activeScreen == ScreenSaveLoadPanel || g.ended || h.count <= 0) return false;
    if (older) {
        // With three entries and cursor 3, older steps show entries 2, 1, 0 and then stay at 0; a
        // newer step past entry 2 gives a blank line.
        if (h.cursor > 0) h.cursor -= 1;
        g.commandLine = h.entries[h.cursor];
    } else {
        if (h.cursor < h.count) h.cursor += 1;
        g.commandLine = h.cursor < h.count ? h.entries[h.cursor] : std::string();
    }
    g.commandCaret = static_cast<int32_t>(g.commandLine.size());
    g.outputSelectionActive = 0;
    g.inputAnchor = g.inputEnd = g.commandCaret;
    g.inputDragging = 0;
    return true;
}
