/*
 * Supplies the text of the output pane, either the help lines or the transcript, and maps between
 * that text, its wrapped lines and the pointer. Nothing is cached: each query builds the text and
 * wraps it again, so its result follows the current record. Selection ends are byte offsets into
 * this joined text, which is why copying rebuilds it before cutting.
 */
#include "ui/output_pane.h"

#include "core/game_state.h"
#include "core/startup_log.h"
#include "graphics/graphics_commands.h"
#include "graphics/presentation_backend.h"
#include "ui/style_sheet.h"

#include <algorithm>
#include <cstdint>

std::string getOutputPaneText() {
    std::string text;
    bool first = true;
    auto add = [&](const std::string& line) {
        // The break goes between lines and not after the last one, since wrapText would turn a
        // final break into an extra empty line.
        if (!first) text += '\n';
        text += line;
        first = false;
    };
    if (liveGame.activeScreen == ScreenHelpSplash) {
        for (int id = 1; id < HelpTableSize; ++id)
            if (!liveGame.help[id].empty()) add(liveGame.help[id]);
    } else {
        // The count is held within the array before it is used as a loop bound.
        const int count = std::clamp(liveGame.rawLineCount, 0, TranscriptCapacity);
        for (int i = 0; i < count; ++i)
            add(liveGame.rawLines[i]);
    }
    return text;
}

void wrapOutputText(const std::string& text, std::vector<WrappedLine>& lines) {
    wrapText(liveFont, text, outputWrapWidth(), 2, lines);
}

int32_t countWrappedOutputLines() {
    std::vector<WrappedLine> lines;
    wrapOutputText(getOutputPaneText(), lines);
    return static_cast<int32_t>(lines.size());
}

int32_t firstVisibleOutputLine(int32_t lineCount) {
    if (liveGame.activeScreen != ScreenHelpSplash) {
        const int64_t first = int64_t{lineCount} - liveGame.bufferRoll - screenLayout.textRows;
        return static_cast<int32_t>(std::clamp<int64_t>(first, 0, INT32_MAX));
    }
    return std::max(0, std::min(liveGame.bufferRoll, lineCount - 1));
}

bool isInOutputPane(int32_t x, int32_t y) {
    const ScreenLayout& l = screenLayout;
    return x >= l.screenX && x < l.screenX + l.screenW && y >= l.screenY &&
           y < l.screenY + l.screenH;
}

bool isPointerInOutputArea(int32_t x, int32_t y) {
    return liveGame.activeScreen != ScreenSaveLoadPanel && isInOutputPane(x, y);
}

int32_t getOutputCharIndexAt(int32_t x, int32_t y) {
    const std::string text = getOutputPaneText();
    std::vector<WrappedLine> lines;
    wrapOutputText(text, lines);
    const int32_t count = static_cast<int32_t>(lines.size());
    int64_t line = int64_t{firstVisibleOutputLine(count)} + (int64_t{y} - screenLayout.textY) / 16;
    // Pointers above or below the text go to the first or last line. The upper bound is at least 0
    // because wrapping gives at least one line.
    line = std::clamp<int64_t>(line, 0, count - 1);
    const WrappedLine& w = lines[line];
    const std::string segment = text.substr(w.start - 1, w.length);
    const int64_t result =
        int64_t{w.start - 1} + caretIndexForX2x(segment, offsetFrom(x, screenLayout.textX));
    return static_cast<int32_t>(std::clamp<int64_t>(result, 0, text.size()));
}

void copyOutputSelection() {
    const std::string text = getOutputPaneText();
    const int64_t length = static_cast<int64_t>(text.size());
    int64_t lo = std::min(liveGame.outputAnchor, liveGame.outputEnd);
    int64_t hi = std::max(liveGame.outputAnchor, liveGame.outputEnd);
    // The text may have become shorter since the selection was made, so both ends are limited to
    // its current length.
    lo = std::max<int64_t>(lo, 0);
    hi = std::min(hi, length);
    if (lo >= hi) {
        appendStartupLog("Clipboard: copy ignored, output selection is empty (drag to select or "
                         "use Ctrl+A)");
        return;
    }
    if (setClipboardText(text.substr(lo, hi - lo)))
        appendStartupLog("Clipboard: copied output selection (" + std::to_string(hi - lo) +
                         " bytes)");
    else
        appendStartupLog("WARN: output clipboard copy failed: " + getBackendMessage());
}

void copyOutputSelectionIfActive() {
    if (liveGame.outputSelectionActive == 1) copyOutputSelection();
}
