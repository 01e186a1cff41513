// Metrics of the proportional 8 x 8 bitmap font: widths, caret positions and
// word wrap, shared by measuring and drawing so the two agree to the pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FontMetrics {
    int32_t proportional;
    uint8_t leftSkip[256]; // first glyph column drawn
    uint8_t advance[256];  // columns drawn, 1 to 8
    uint8_t leftGap[256];  // 1 when one blank column is kept on the left
    uint8_t rightGap[256]; // 1 when one blank column is kept on the right
};

struct WrappedLine {
    int32_t start;  // 1-based index of the first character
    int32_t length; // characters in the line
    int32_t width;  // pixels at the scale of the wrap
};

// The program's one live font, rebuilt after every data-set load.
extern FontMetrics liveFont;

// glyphs must be 2048 bytes (code * 8 + row) for proportional metrics.
void buildFontMetrics(FontMetrics& metrics, const std::string& glyphs, bool proportional);
// 1 when the previous glyph's right gap meets this glyph's left gap; a
// previous code of -1 means there is none.
int32_t glyphPairOverlap(const FontMetrics& metrics, int previous, int code);
// Widest line (LF separates lines, CR is ignored) in pixels.
int32_t measureTextWidth(const FontMetrics& metrics, const std::string& text, int32_t scale);
// Characters before the caret for a pointer x pixels from the text's left edge.
int32_t caretIndexForX(const FontMetrics& metrics, const std::string& text, int32_t x,
                       int32_t scale);
int32_t caretIndexForXChecked(const FontMetrics& metrics, const std::string& text, int32_t x,
                              int32_t scale);
// Breaks text into lines no wider than maxWidth where possible; never empty.
void wrapText(const FontMetrics& metrics, const std::string& text, int32_t maxWidth, int32_t scale,
              std::vector<WrappedLine>& lines);

// The forms on liveFont at scale 2.
int glyphOrSpace(int code);
int32_t glyphAdvance2x(int code);
int32_t glyphPairOverlap2x(int previous, int code);
int32_t glyphPairOverlap2xChecked(int previous, int code);
int32_t measureTextWidth2x(const std::string& text);
int32_t caretIndexForX2x(const std::string& text, int32_t x);
