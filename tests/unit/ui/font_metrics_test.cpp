/*
 * Builds glyph sets in memory, turns them into FontMetrics and checks the functions that use them:
 * pair overlap, text width, caret position and line wrapping. One glyph row is a byte whose top
 * bit is column 0, and widths come out in pixels, columns times scale. Most tests keep their
 * metrics in a local value. The last one fills the shared liveFont and liveGame, which the 2x
 * functions read, and resets both at its end.
 */
#include "ui/font_metrics.h"

#include <gtest/gtest.h>

#include "core/game_state.h"

namespace {
// A glyph set whose listed codes are lit in the columns of `mask` on every row.
std::string glyphsWith(std::initializer_list<std::pair<int, uint8_t>> lit) {
    // 256 codes with 8 row bytes each; a string of another length gives monospace metrics.
    std::string glyphs(2048, '\0');
    for (const auto& [code, mask] : lit)
        for (int r = 0; r < 8; ++r)
            glyphs[code * 8 + r] = static_cast<char>(mask);
    return glyphs;
}

FontMetrics build(const std::string& glyphs, bool proportional = true) {
    FontMetrics m;
    buildFontMetrics(m, glyphs, proportional);
    return m;
}

// The ink keeps up to one blank column on each side and the rest of the cell is cut. Mask 0x3C
// lights columns 2 to 5, so one column is skipped and the advance is 1 + 4 + 1 = 6. Mask 0x10
// lights column 3, so two are skipped and the advance is 3. A glyph without ink keeps all 8
// columns.
TEST(FontMetrics, KeepsAtMostOneBlankColumnEachSide) {
    struct {
        uint8_t mask;
        int leftSkip, advance, leftGap, rightGap;
    } const cases[] = {
        {0x3C, 1, 6, 1, 1}, // columns 2 to 5
        {0xFE, 0, 8, 0, 1}, // 0 to 6
        {0x7F, 0, 8, 1, 0}, // 1 to 7
        {0x10, 2, 3, 1, 1}, // column 3 only
        {0x81, 0, 8, 0, 0}, // both edges
        {0x00, 0, 8, 0, 0}, // blank
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mask));
        // Lighting a single row must be enough to find the columns.
        std::string glyphs(2048, '\0');
        glyphs['Q' * 8 + 5] = static_cast<char>(c.mask);
        const FontMetrics m = build(glyphs);
        EXPECT_EQ(m.proportional, 1);
        EXPECT_EQ(m.leftSkip['Q'], c.leftSkip);
        EXPECT_EQ(m.advance['Q'], c.advance);
        EXPECT_EQ(m.leftGap['Q'], c.leftGap);
        EXPECT_EQ(m.rightGap['Q'], c.rightGap);
        // The kept columns must lie inside the 8 of the cell, or drawing would run into the next
        // glyph's data.
        EXPECT_LE(m.leftSkip['Q'] + m.advance['Q'], 8);
    }
}

// The listed codes have ink that could be trimmed, so their width of 8 comes from the rule for the
// code and not from a blank glyph.
TEST(FontMetrics, SpaceDigitsAndCodesOutsidePrintableKeepFullCells) {
    const FontMetrics m = build(glyphsWith({{' ', 0x10},
                                            {'0', 0x10},
                                            {'9', 0x3C},
                                            {31, 0x10},
                                            {127, 0x10},
                                            {200, 0x10},
                                            {'!', 0x10}}));
    for (const int code : {32, int('0'), int('9'), 31, 127, 200}) {
        EXPECT_EQ(m.advance[code], 8) << code;
        EXPECT_EQ(m.leftGap[code] + m.rightGap[code] + m.leftSkip[code], 0) << code;
    }
    // The counterpart: the same mask 0x10 on '!' is trimmed to 3 columns.
    EXPECT_EQ(m.advance['!'], 3);
}

TEST(FontMetrics, WrongLengthOrFlagOffGivesMonospace) {
    std::string glyphs = glyphsWith({{'A', 0x3C}, {'B', 0x3C}});
    // One byte too few, one too many, and the right length with the flag off. With proportional
    // metrics "AB" would measure 22 instead of 32.
    const FontMetrics variants[] = {build(glyphs.substr(0, 2047)), build(glyphs + '\0'),
                                    build(glyphs, false)};
    for (const FontMetrics& m : variants) {
        EXPECT_EQ(m.proportional, 0);
        for (int c = 0; c < 256; ++c)
            ASSERT_EQ(m.advance[c], 8) << c;
        EXPECT_EQ(glyphPairOverlap(m, 'A', 'B'), 0);
        EXPECT_EQ(measureTextWidth(m, "AB", 2), 32);
    }
}

// Two glyphs share a column when the left one has a right gap and the right one a left gap. The
// order matters: RL overlaps, LR does not.
TEST(FontMetrics, FacingGapsOverlapByOneColumn) {
    // A has both gaps, R only a right one, L only a left one.
    const FontMetrics m = build(glyphsWith({{'A', 0x3C}, {'R', 0xFE}, {'L', 0x7F}}));
    EXPECT_EQ(glyphPairOverlap(m, 'A', 'A'), 1);
    EXPECT_EQ(glyphPairOverlap(m, -1, 'A'), 0);
    // Codes count modulo 256, so 65 + 256 = 321 and 65 - 256 = -191 both behave as A.
    EXPECT_EQ(glyphPairOverlap(m, 'A' + 256, 'A' - 256), 1);
    // 6 + 6 columns less the shared one are 11, or 22 pixels at scale 2.
    EXPECT_EQ(measureTextWidth(m, "AA", 2), 2 * (6 + 6) - 2);
    EXPECT_EQ(measureTextWidth(m, "RL", 2), 2 * (8 + 8) - 2);
    EXPECT_EQ(measureTextWidth(m, "LR", 2), 2 * (8 + 8));
    EXPECT_EQ(measureTextWidth(m, "AL", 2), 2 * (6 + 8) - 2);
    EXPECT_EQ(measureTextWidth(m, "RR", 2), 2 * (8 + 8));
}

// A line's width is the sum of its advances less the overlaps, and the widest line counts,
// wherever it stands. In "A B" the space has no gaps, so nothing overlaps and the width is 2 * (6
// + 8 + 6) = 40.
TEST(FontMetrics, MeasuresTheWidestLine) {
    const FontMetrics m = build(glyphsWith({{'A', 0x3C}, {'B', 0x3C}, {'C', 0x3C}}));
    struct {
        std::string text;
        int32_t width;
    } const cases[] = {
        {"", 0},
        {" ", 16},
        {"  ", 32},
        {"AB\nC", 2 * (6 + 6 - 1)},
        {"C\nAB", 2 * (6 + 6 - 1)},
        {"AB\r\nC", 2 * (6 + 6 - 1)},
        {"A\rB", 2 * (6 + 6 - 1)}, // CR keeps the previous code
        {"A\nB", 12},              // LF forgets it
        {"A B", 2 * (6 + 8 + 6)},
        {std::string("\xC8", 1), 16}, // unloaded code: the space's metrics
    };
    for (const auto& c : cases)
        EXPECT_EQ(measureTextWidth(m, c.text, 2), c.width) << c.text;
    EXPECT_EQ(measureTextWidth(m, "AB", 3), 3 * 11);
}

// The caret moves past a character once x reaches the middle of the width it adds. At scale 2 the
// first A covers 0 to 12, with its middle at 6. The second adds 10 after the overlap and covers 12
// to 22, so x = 16 still gives 1 and x = 17 gives 2.
TEST(FontMetrics, CaretFollowsTheMidpointOfEachCharacter) {
    const FontMetrics m = build(glyphsWith({{'A', 0x3C}}));
    struct {
        std::string text;
        int32_t x;
        int32_t index;
    } const cases[] = {
        {"", 0, 0},   {"", 50, 0},   {" ", -5, 0},  {" ", 0, 0},
        {" ", 7, 0},  {" ", 8, 1},   {" ", 100, 1}, {"AA", 5, 0},
        {"AA", 6, 1}, {"AA", 16, 1}, {"AA", 17, 2}, {"A\nA", 12, 1}, // LF is a plain character here
    };
    for (const auto& c : cases)
        EXPECT_EQ(caretIndexForX(m, c.text, c.x, 2), c.index) << c.text << " x=" << c.x;
    EXPECT_EQ(caretIndexForXChecked(m, "  ", 0, 2), 0);
    // A scale of 0 gives index 0 whatever x is. The same x at scale 2 lies past the middle of the
    // second space, at 24, and gives 2.
    EXPECT_EQ(caretIndexForXChecked(m, "  ", 30, 0), 0);
    EXPECT_EQ(caretIndexForXChecked(m, "  ", 30, 2), 2);
}

struct WrapCase {
    std::string text;
    int32_t maxWidth;
    // Each entry is the 1-based start, the length and the width in pixels. In "AB CD EF" at 80 the
    // space after CD would end at 96, so the break falls back to the space before it and leaves
    // "AB" and "CD EF". Without an earlier space the line is cut between characters, and it takes
    // at least one character even when that is too wide. Spaces at a wrap are skipped, those
    // before an LF stay, and a final LF opens an empty line.
    std::vector<WrappedLine> lines;
};

// Monospace: every character is 16 pixels wide at scale 2.
const WrapCase wrapCases[] = {
    {"", 100, {{1, 0, 0}}},
    {"ABC\n", 100, {{1, 3, 48}, {5, 0, 0}}},
    {"\n\n", 100, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
    {"A\r\nB", 100, {{1, 1, 16}, {4, 1, 16}}},
    {"A\rB", 100, {{1, 1, 16}, {3, 1, 16}}},
    {"A\r", 100, {{1, 1, 16}, {3, 0, 0}}},
    {"ABCDE", 32, {{1, 2, 32}, {3, 2, 32}, {5, 1, 16}}},
    {"AB", 5, {{1, 1, 16}, {2, 1, 16}}},
    {"AB", 0, {{1, 1, 16}, {2, 1, 16}}},
    {"AB CD EF", 80, {{1, 2, 32}, {4, 5, 80}}},
    {"AB CD", 40, {{1, 2, 32}, {4, 2, 32}}},
    {"AB  CD", 40, {{1, 2, 32}, {5, 2, 32}}},
    {"AB    ", 40, {{1, 2, 32}}},
    {"  AB", 100, {{1, 4, 64}}},
    {"AB \nCD", 100, {{1, 3, 48}, {5, 2, 32}}},
    {"A\n  BC DE", 80, {{1, 1, 16}, {3, 4, 64}, {8, 2, 32}}},
    {" ABCDEF", 64, {{1, 0, 0}, {2, 4, 64}, {6, 2, 32}}},
};

TEST(FontMetrics, WrapsAtSpacesOrBetweenCharacters) {
    // An empty glyph string gives the monospace metrics that the expected widths rely on.
    const FontMetrics m = build("", false);
    for (const WrapCase& c : wrapCases) {
        SCOPED_TRACE(c.text + " / " + std::to_string(c.maxWidth));
        std::vector<WrappedLine> lines;
        wrapText(m, c.text, c.maxWidth, 2, lines);
        // Must stop the test on a mismatch, since the loop indexes both lists.
        ASSERT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].start, c.lines[i].start) << i;
            EXPECT_EQ(lines[i].length, c.lines[i].length) << i;
            EXPECT_EQ(lines[i].width, c.lines[i].width) << i;
        }
    }
}

TEST(FontMetrics, WrapWidthsMatchMeasuring) {
    const FontMetrics m = build(glyphsWith({{'A', 0x3C}, {'W', 0xFF}}));
    std::vector<WrappedLine> lines;
    // "AA" is 22 pixels wide, so 22 is the smallest limit that keeps it on one line.
    wrapText(m, "AA", 22, 2, lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].width, measureTextWidth(m, "AA", 2));
    wrapText(m, "AA", 21, 2, lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].width, 12); // a new line has no predecessor to overlap

    // A long text: every line fits, and the lines with the skipped spaces
    // cover the text exactly.
    std::string text;
    // Every seventh piece is a long run of A. Each A after the first adds 10 pixels, so 200 holds
    // at most 19 of them (192) and longer runs are cut between characters.
    for (int i = 0; i < 500; ++i)
        text += (i % 7 ? "AW " : "AAAAAAAAAAAAAAAAAAAAAAAA ");
    wrapText(m, text, 200, 2, lines);
    ASSERT_GT(lines.size(), 64u);
    int32_t expectedStart = 1;
    for (const WrappedLine& l : lines) {
        // Moves over the spaces a wrap dropped, but stops at the line's start, because a line may
        // begin with a space itself. If any other character was lost, the loop stops there and the
        // next check fails.
        while (expectedStart <= static_cast<int32_t>(text.size()) &&
               text[expectedStart - 1] == ' ' && l.start != expectedStart)
            ++expectedStart;
        ASSERT_EQ(l.start, expectedStart);
        const std::string piece = text.substr(l.start - 1, l.length);
        EXPECT_EQ(l.width, measureTextWidth(m, piece, 2));
        EXPECT_LE(l.width, 200);
        expectedStart = l.start + l.length;
    }
    // A scale of 0 counts as 1.
    wrapText(m, "AA", 100, 0, lines);
    ASSERT_EQ(lines.size(), 1u);
    // At scale 1 the pair measures 6 + 6 - 1 = 11.
    EXPECT_EQ(lines[0].width, 11);
}

// B has a narrow glyph in liveFont but is not marked as loaded in liveGame, so the live functions
// must fall back to the space: advance 16 instead of 12, and no overlap with A. Both globals have
// to be set up for this.
TEST(FontMetrics, LiveFontFormsTreatUnloadedCodesAsSpaces) {
    constructGameState(liveGame);
    const std::string glyphs = glyphsWith({{'A', 0x3C}, {'B', 0x3C}});
    liveGame.glyphLoaded['A'] = 1;
    liveGame.glyphLoaded[' '] = 1;
    buildFontMetrics(liveFont, glyphs, true);
    EXPECT_EQ(glyphOrSpace('A'), 'A');
    EXPECT_EQ(glyphOrSpace('B'), ' ');
    EXPECT_EQ(glyphOrSpace('A' + 256), 'A');
    EXPECT_EQ(glyphAdvance2x('A'), 12);
    EXPECT_EQ(glyphAdvance2x('B'), 16);
    EXPECT_EQ(glyphPairOverlap2x('A', 'A'), 2);
    EXPECT_EQ(glyphPairOverlap2x('A', 'B'), 0); // B is drawn as a space
    EXPECT_EQ(glyphPairOverlap2xChecked(-1, 'A'), 0);
    EXPECT_EQ(glyphPairOverlap2xChecked('A', 'A'), 2);
    EXPECT_EQ(measureTextWidth2x("AA"), 22);
    EXPECT_EQ(caretIndexForX2x("AA", 0), 0);
    EXPECT_EQ(caretIndexForX2x("AA", 6), 1);
    // The metrics live outside the game state, so both are reset; otherwise later tests in this
    // program would measure with these glyphs.
    constructGameState(liveGame);
    buildFontMetrics(liveFont, "", false);
}
} // namespace
