// The interface's colours and metrics, read from the style microcode, and the
// screen layout of the fixed 960 x 768 window derived from them.
#pragma once

#include <cstdint>
#include <string>

constexpr int WindowWidth = 960;
constexpr int WindowHeight = 768;

enum StyleColor : int {
    ColorBackground = 0,
    ColorScreen = 1,
    ColorScreenBorder = 2,
    ColorForeground = 3,
    ColorCommand = 4,
    ColorCommandBorder = 5,
    ColorButton = 6,
    ColorButtonBorder = 7,
    ColorHud = 8,
    ColorPanel = 9,
    ColorPanelBorder = 10,
    ColorOverlay = 11,
    StyleColorCount = 12,
};

enum StyleMetric : int {
    MetricGamePadding = 0,
    MetricScreenBorder = 1,
    MetricScreenPadding = 2,
    MetricEntryGap = 3,
    MetricEntryMargin = 4,
    MetricHudMargin = 5,
    MetricEntryHeight = 6,
    MetricHudHeight = 7,
    MetricMaxWidth = 8,
    MetricPanelWidth = 9,
    StyleMetricCount = 10,
};

struct StyleSheet {
    uint32_t colors[StyleColorCount];
    int32_t metrics[StyleMetricCount];
};

struct ScreenLayout {
    int32_t screenX, screenY, screenW, screenH;
    int32_t textX, textY;
    int32_t textColumns, textRows;
    int32_t entryY;
    int32_t hudY;
    int32_t entryWidth;
};

// Written once at start-up by compileStyleMicrocode, read-only afterwards.
extern StyleSheet styleSheet;
extern ScreenLayout screenLayout;

// The names as the style file spells them, by index.
extern const char* const styleColorNames[StyleColorCount];
extern const char* const styleMetricNames[StyleMetricCount];

// Reads the style file and derives the layout; false when the file cannot be
// opened or is rejected (lines applied before the fault stay applied).
bool compileStyleMicrocode(const std::string& path);

// Shorthands for the drawing code.
inline uint32_t styleColor(StyleColor c) {
    return styleSheet.colors[c];
}
inline int32_t styleMetric(StyleMetric m) {
    return styleSheet.metrics[m];
}

// The output pane's inner width: the wrap width of the pane text.
inline int32_t outputWrapWidth() {
    return screenLayout.screenW - 2 * styleSheet.metrics[MetricScreenBorder] -
           2 * styleSheet.metrics[MetricScreenPadding];
}

// A window x relative to an origin, kept in range for points far off the window.
inline int32_t offsetFrom(int32_t x, int64_t origin) {
    const int64_t d = int64_t{x} - origin;
    return static_cast<int32_t>(d < INT32_MIN ? INT32_MIN : d > INT32_MAX ? INT32_MAX : d);
}
