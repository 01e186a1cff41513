/*
 * Derives per-character widths from 8 x 8 glyph bitmaps and uses them to measure text, place a
 * caret and wrap lines. buildFontMetrics must fill a record before the other functions read it.
 * Each of them walks the text remembering the previous character, because two neighbours that both
 * keep a blank column share it. The forms ending in 2x apply the same calculations to liveFont at
 * scale 2.
 */
#include "ui/font_metrics.h"

#include "core/game_state.h"

FontMetrics liveFont;

namespace {
constexpr int GlyphColumns = 8;
constexpr int FontGlyphBytes = 256 * 8;

int byteCode(char c) {
    // Plain char may be signed, so the cast keeps bytes above 127 from turning into negative
    // codes, which would read as no predecessor.
    return static_cast<unsigned char>(c);
}

// The width a character adds after its predecessor, in font pixels.
int32_t charAdvance(const FontMetrics& m, int previous, int code) {
    return m.advance[code & 0xFF] - glyphPairOverlap(m, previous, code);
}
} // namespace

void buildFontMetrics(FontMetrics& m, const std::string& glyphs, bool proportional) {
    m.proportional = 0;
    // Every character starts as a full 8-column cell. This is also the complete result when the
    // glyph data has the wrong size or fixed widths are asked for.
    for (int c = 0; c < 256; ++c) {
        m.leftSkip[c] = 0;
        m.advance[c] = GlyphColumns;
        m.leftGap[c] = 0;
        m.rightGap[c] = 0;
    }
    if (glyphs.size() != FontGlyphBytes || !proportional) return;
    m.proportional = 1;
    // The space, the control codes and the codes above 126 lie outside this range and keep the
    // full cell.
    for (int c = 33; c <= 126; ++c) {
        // Digits keep full cells so that numbers line up in columns.
        if (c >= '0' && c <= '9') continue;
        // Combining the eight rows gives the columns lit anywhere in the glyph, with 0x80 as the
        // leftmost. For 0x3C, min is 2 and max is 5; both sides keep one blank column, so leftSkip
        // is 1 and advance is 6.
        int lit = 0;
        for (int r = 0; r < 8; ++r)
            lit |= static_cast<unsigned char>(glyphs[c * 8 + r]);
        // A blank glyph keeps its full cell. The two searches below also depend on this test,
        // since without a lit bit they would not stop.
        if (lit == 0) continue;
        int min = 0;
        while (!(lit & (0x80 >> min)))
            ++min;
        int max = 7;
        while (!(lit & (0x80 >> max)))
            --max;
        const int left = min > 0 ? 1 : 0;
        const int right = max < 7 ? 1 : 0;
        m.leftGap[c] = static_cast<uint8_t>(left);
        m.rightGap[c] = static_cast<uint8_t>(right);
        m.leftSkip[c] = static_cast<uint8_t>(min - left);
        m.advance[c] = static_cast<uint8_t>(max - min + 1 + left + right);
    }
}

int32_t glyphPairOverlap(const FontMetrics& m, int previous, int code) {
    if (!m.proportional || previous < 0) return 0;
    // Two neighbouring glyphs of advance 6 with gaps on both sides take 11 columns, not 12.
    return m.rightGap[previous & 0xFF] && m.leftGap[code & 0xFF] ? 1 : 0;
}

int32_t measureTextWidth(const FontMetrics& m, const std::string& text, int32_t scale) {
    int32_t widest = 0;
    int32_t sum = 0;
    int previous = -1;
    for (const char ch : text) {
        if (ch == '\r') continue;
        if (ch == '\n') {
            if (sum > widest) widest = sum;
            sum = 0;
            // The first character of a new line has no neighbour to share a column with.
            previous = -1;
            continue;
        }
        const int code = byteCode(ch);
        sum += charAdvance(m, previous, code);
        previous = code;
    }
    // The last line has no LF to close it, so it is compared here.
    if (sum > widest) widest = sum;
    return widest * scale;
}

int32_t caretIndexForX(const FontMetrics& m, const std::string& text, int32_t x, int32_t scale) {
    int32_t left = 0;
    int previous = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        const int code = byteCode(text[i]);
        const int32_t right = left + charAdvance(m, previous, code) * scale;
        // The caret goes before a character while x is left of its middle. For a full cell at
        // scale 2, spanning 0 to 16, x = 7 gives index 0 and x = 8 moves past it.
        if (x < (left + right) / 2) return static_cast<int32_t>(i);
        left = right;
        previous = code;
    }
    return static_cast<int32_t>(text.size());
}

int32_t caretIndexForXChecked(const FontMetrics& m, const std::string& text, int32_t x,
                              int32_t scale) {
    if (x <= 0 || scale <= 0) return 0;
    return caretIndexForX(m, text, x, scale);
}

namespace {
void storeLine(std::vector<WrappedLine>& lines, int32_t start, int32_t length, int32_t width) {
    // Grow by doubling so that a long wrap reallocates only O(log n) times.
    if (lines.size() == lines.capacity()) lines.reserve(lines.capacity() * 2);
    lines.push_back({start, length, width});
}
} // namespace

void wrapText(const FontMetrics& m, const std::string& text, int32_t maxWidth, int32_t scale,
              std::vector<WrappedLine>& lines) {
    lines.clear();
    lines.shrink_to_fit();
    lines.reserve(32);
    if (maxWidth <= 0) maxWidth = 1;
    if (scale <= 0) scale = 1;
    const int32_t n = static_cast<int32_t>(text.size());
    if (n == 0) {
        // Empty text still gives one empty line, so callers can index the first line without a
        // test.
        storeLine(lines, 1, 0, 0);
        return;
    }
    // Positions are 1-based: the character at p is text[p - 1].
    auto at = [&text](int32_t p) { return text[static_cast<size_t>(p) - 1]; };
    auto skipSpaces = [&](int32_t p) {
        while (p <= n && at(p) == ' ')
            ++p;
        return p;
    };
    int32_t lineStart = 1;
    for (;;) {
        int32_t width = 0;
        int previous = -1;
        // The last space seen on this line and the width before it, kept so that an overflow can
        // go back to that point without measuring again.
        int32_t spacePos = 0;
        int32_t spaceWidth = 0;
        int32_t next = n + 1;
        bool endedByNewline = false;
        for (int32_t p = lineStart;; ++p) {
            const char ch = at(p);
            if (ch == '\r' || ch == '\n') {
                storeLine(lines, lineStart, p - lineStart, width);
                // CR LF counts as one break, while a lone CR or LF is a break by itself.
                next = (ch == '\r' && p < n && at(p + 1) == '\n') ? p + 2 : p + 1;
                endedByNewline = true;
                break;
            }
            const int code = byteCode(ch);
            int32_t w = charAdvance(m, previous, code) * scale;
            if (w <= 0) w = GlyphColumns * scale;
            // The first character of a line is accepted even when it is wider than maxWidth;
            // otherwise the wrap would never advance.
            if (p != lineStart && width + w > maxWidth) {
                // Break at the last space and drop it with the spaces that follow. With 8-pixel
                // cells and maxWidth 32, "AB CD" overflows at D, stores "AB" with width 16 and
                // resumes at position 4. With no space to go back to, the word is cut before the
                // current character.
                if (spacePos > 0) {
                    storeLine(lines, lineStart, spacePos - lineStart, spaceWidth);
                    next = skipSpaces(spacePos + 1);
                } else {
                    storeLine(lines, lineStart, p - lineStart, width);
                    next = ch == ' ' ? skipSpaces(p + 1) : p;
                }
                break;
            }
            if (ch == ' ') {
                spacePos = p;
                spaceWidth = width;
            }
            width += w;
            previous = code;
            if (p == n) {
                storeLine(lines, lineStart, p - lineStart + 1, width);
                next = n + 1;
                break;
            }
        }
        if (next > n) {
            // A break at the very end opens one more empty line: "AB" plus LF gives a second line
            // with start 4 and length 0.
            if (endedByNewline) storeLine(lines, n + 1, 0, 0);
            break;
        }
        lineStart = next;
    }
    lines.shrink_to_fit();
}

int glyphOrSpace(int code) {
    code &= 0xFF;
    // A code without a loaded glyph is measured as a space.
    return liveGame.glyphLoaded[code] ? code : 32;
}

int32_t glyphAdvance2x(int code) {
    return 2 * liveFont.advance[glyphOrSpace(code)];
}

int32_t glyphPairOverlap2x(int previous, int code) {
    // The -1 has to bypass glyphOrSpace, whose mask would turn it into code 255.
    const int before = previous < 0 ? -1 : glyphOrSpace(previous);
    return 2 * glyphPairOverlap(liveFont, before, glyphOrSpace(code));
}

int32_t glyphPairOverlap2xChecked(int previous, int code) {
    if (previous < 0) return 0;
    return glyphPairOverlap2x(previous, code);
}

int32_t measureTextWidth2x(const std::string& text) {
    return measureTextWidth(liveFont, text, 2);
}

int32_t caretIndexForX2x(const std::string& text, int32_t x) {
    if (x <= 0) return 0;
    return caretIndexForX(liveFont, text, x, 2);
}
