/*
 * Reads the interface's colours and metrics line by line and turns the metrics into the pixel
 * layout of the window. Each accepted line writes straight into the shared styleSheet;
 * screenLayout is filled only after the whole file has passed. Drawing and hit tests read both
 * objects, so the load has to succeed before they are used.
 */
#include "ui/style_sheet.h"

#include "core/microcode_line.h"

StyleSheet styleSheet;
ScreenLayout screenLayout;

// The position of a name is its StyleColor value, since findName's result indexes the colour array
// directly. Reordering one means reordering the other.
const char* const styleColorNames[StyleColorCount] = {
    "BACKGROUND", "SCREEN",        "SCREEN_BORDER", "FOREGROUND", "COMMAND",      "COMMAND_BORDER",
    "BUTTON",     "BUTTON_BORDER", "HUD",           "PANEL",      "PANEL_BORDER", "OVERLAY",
};

const char* const styleMetricNames[StyleMetricCount] = {
    "GAME_PADDING", "SCREEN_BORDER", "SCREEN_PADDING", "ENTRY_GAP", "ENTRY_MARGIN",
    "HUD_MARGIN",   "ENTRY_HEIGHT",  "HUD_HEIGHT",     "MAX_WIDTH", "PANEL_WIDTH",
};

namespace {

// Twelve colours and ten metrics make 22; a new name in either table raises this number.
constexpr int MinimumEntries = 22;
constexpr int64_t MetricMaximum = 4096;
constexpr int MinimumInnerWidth = 320;
constexpr int MinimumInnerHeight = 64;
constexpr int MaximumPanelWidth = 959;
// Send (80) and Save Slots (122) share the entry row with the command box.
constexpr int ButtonRowWidth = 202;

int findName(const char* const* names, int count, const std::string& name) {
    for (int i = 0; i < count; ++i)
        if (name == names[i]) return i;
    return -1;
}

bool deriveLayout() {
    const int32_t* m = styleSheet.metrics;
    const int32_t p = m[MetricGamePadding];
    const int32_t b = m[MetricScreenBorder];
    const int32_t s = m[MetricScreenPadding];
    ScreenLayout& l = screenLayout;
    l.screenX = p;
    l.screenY = p;
    l.screenW = WindowWidth - 2 * p;
    // The text screen gets the height that the two rows below it, their margins and the outer
    // padding leave. Padding 10, entry margin 8, entry height 44, HUD margin 6 and HUD height 20
    // give 768 - 78 - 20 = 670. The entry row then starts at 688 and the HUD at 738, which ends at
    // 758 and leaves the bottom padding.
    l.screenH = WindowHeight - m[MetricEntryMargin] - m[MetricEntryHeight] - m[MetricHudHeight] -
                m[MetricHudMargin] - 2 * p;
    l.entryY = p + l.screenH + m[MetricEntryMargin];
    l.hudY = l.entryY + m[MetricEntryHeight] + m[MetricHudMargin];
    l.textX = p + b + s;
    l.textY = p + b + s;
    const int32_t innerW = l.screenW - 2 * b - 2 * s;
    const int32_t innerH = l.screenH - 2 * b - 2 * s;
    // A text cell is 16 pixels each way: the 8 x 8 font drawn at double size.
    l.textColumns = innerW / 16;
    l.textRows = innerH / 16;
    // The fields above are already written when a layout is refused; entryWidth alone keeps its
    // former value.
    if (m[MetricPanelWidth] > MaximumPanelWidth || innerW < MinimumInnerWidth ||
        innerH < MinimumInnerHeight)
        return false;
    l.entryWidth = l.screenW - 2 * m[MetricEntryGap] - ButtonRowWidth;
    return true;
}

// One line of the style file; false refuses the file.
bool compileStyleLine(const std::string& line, bool& versionSeen, int& entries) {
    const std::string kind = upperCaseAscii(getMicrocodeField(line, 0));
    const std::string name = upperCaseAscii(getMicrocodeField(line, 1));
    const std::string value = getMicrocodeField(line, 2);
    if (kind == "VERSION") {
        if (versionSeen || getMicrocodeField(line, 1) != "1") return false;
        versionSeen = true;
        return true;
    }
    // Entries ahead of the version line refuse the file.
    if (!versionSeen) return false;
    if (kind == "COLOR") {
        if (value.size() != 6) return false;
        const int index = findName(styleColorNames, StyleColorCount, name);
        if (index < 0) return false;
        styleSheet.colors[index] = parseRgbColor(value);
    } else if (kind == "METRIC") {
        const int32_t n = parseBoundedNumber(value, MetricMaximum);
        if (n < 0) return false;
        const int index = findName(styleMetricNames, StyleMetricCount, name);
        if (index < 0) return false;
        styleSheet.metrics[index] = n;
    } else {
        return false;
    }
    ++entries;
    return true;
}

} // namespace

bool compileStyleMicrocode(const std::string& path) {
    bool versionSeen = false;
    int entries = 0;
    if (readMicrocodeFile(path, [&](const std::string& line) {
            return compileStyleLine(line, versionSeen, entries);
        }) != MicrocodeLinesAccepted)
        return false;
    if (!versionSeen || entries < MinimumEntries) return false;
    return deriveLayout();
}
