/*
 * Checks the compiler of the style file: which texts it accepts, and the colours, metrics and
 * screen layout that it leaves in the globals styleSheet and screenLayout. A test builds the text
 * of a file, then compileText clears both globals, writes the text to a temporary file and
 * compiles it. Tests of accepted files read the globals afterwards, while the table-driven ones
 * look only at the returned bool. Many texts start from 22 valid entries, so that the line added
 * to them decides the outcome.
 */
#include "ui/style_sheet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// The path is the same for each call within a process, so a file lasts only until the next call;
// the process id keeps apart test processes that run side by side. The stream is a temporary,
// destroyed at the end of its statement, so the text is flushed and the file closed before the
// path is returned.
std::string writeStyleFile(const std::string& body) {
    const std::string path = testing::TempDir() + "style_" + std::to_string(getpid()) + ".mcode";
    std::ofstream(path, std::ios::binary) << body;
    return path;
}

bool compileText(const std::string& body) {
    // Both globals outlive a test. Without this reset, a value left by an earlier test could
    // satisfy a check, or spoil one that expects unset entries to be zero.
    styleSheet = StyleSheet{};
    screenLayout = ScreenLayout{};
    return compileStyleMicrocode(writeStyleFile(body));
}

// Every metric at the given values plus all twelve colours: 22 entries.
std::string styleFile(int padding, int border, int screenPadding, int gap, int entryMargin,
                      int hudMargin, int entryHeight, int hudHeight, int panelWidth) {
    std::string s = "VERSION|1\n";
    for (int i = 0; i < StyleColorCount; ++i)
        s += std::string("COLOR|") + styleColorNames[i] + "|102030\n";
    // Matched to styleMetricNames by position, so the order here must follow that table. The ninth
    // metric has no parameter and is written as 0.
    const int values[StyleMetricCount] = {padding,   border,      screenPadding, gap, entryMargin,
                                          hudMargin, entryHeight, hudHeight,     0,   panelWidth};
    for (int i = 0; i < StyleMetricCount; ++i)
        s += std::string("METRIC|") + styleMetricNames[i] + "|" + std::to_string(values[i]) + "\n";
    return s;
}

std::string workedExample() {
    return styleFile(16, 2, 8, 8, 8, 8, 44, 20, 600);
}

// Entries are counted by line, not by distinct name, so one colour given 22 times meets the
// minimum while the metrics and the other colours stay unset.
std::string twentyTwoBackgrounds() {
    std::string s;
    for (int i = 0; i < 22; ++i)
        s += "COLOR|BACKGROUND|000000\n";
    return s;
}

TEST(StyleMicrocode, WorkedExampleLayout) {
    ASSERT_TRUE(compileText(workedExample()));
    const ScreenLayout& l = screenLayout;
    // In the 960 x 768 window the screen is 960 - 2 x 16 = 928 wide and 768 - 32 - (8 + 44 + 8 +
    // 20) = 656 high. Its text starts at 16 + 2 + 8 = 26, which leaves 908 x 636 pixels: 56 by 39
    // whole cells of 16.
    EXPECT_EQ(l.screenX, 16);
    EXPECT_EQ(l.screenY, 16);
    EXPECT_EQ(l.screenW, 928);
    EXPECT_EQ(l.screenH, 656);
    EXPECT_EQ(l.textX, 26);
    EXPECT_EQ(l.textY, 26);
    EXPECT_EQ(outputWrapWidth(), 908);
    EXPECT_EQ(l.textColumns, 56);
    EXPECT_EQ(l.textRows, 39);
    // The rows below the screen stack up with their margins: 16 + 656 + 8 = 680, then 680 + 44 + 8
    // = 732.
    EXPECT_EQ(l.entryY, 680);
    EXPECT_EQ(l.hudY, 732);
    EXPECT_EQ(l.entryWidth, 710);
    EXPECT_EQ(styleSheet.colors[ColorOverlay], 0xFF102030u);
    EXPECT_EQ(styleSheet.metrics[MetricPanelWidth], 600);
}

TEST(StyleMicrocode, TwentyTwoEntriesOfOneColourLeaveTheRestZero) {
    ASSERT_TRUE(compileText("VERSION|1\n" + twentyTwoBackgrounds()));
    // Slot 0 is the background. An unset colour stays 0, without the 0xFF top byte of a compiled
    // one, so it differs even from a compiled 000000.
    for (int i = 1; i < StyleColorCount; ++i)
        EXPECT_EQ(styleSheet.colors[i], 0u);
    for (int i = 0; i < StyleMetricCount; ++i)
        EXPECT_EQ(styleSheet.metrics[i], 0);
    EXPECT_EQ(styleSheet.colors[ColorBackground], 0xFF000000u);
    EXPECT_EQ(screenLayout.screenW, 960);
    EXPECT_EQ(screenLayout.screenH, 768);
    EXPECT_EQ(screenLayout.textColumns, 60);
    EXPECT_EQ(screenLayout.textRows, 48);
    EXPECT_EQ(screenLayout.entryWidth, 758);
}

TEST(StyleMicrocode, KeywordsAndNamesAnyCaseHexEitherCase) {
    ASSERT_TRUE(compileText("version|1\n" + twentyTwoBackgrounds() +
                            "  color|background|1a2b3c|ignored  \r\n# comment\n\n"));
    EXPECT_EQ(styleSheet.colors[ColorBackground], 0xFF1A2B3Cu);
}

TEST(StyleMicrocode, ColourValueIsCheckedOnlyForLength) {
    // "12zzzz" has the required six characters. The digits before the first non-hex character make
    // the value, so the result is 0x000012 and not 0x120000.
    ASSERT_TRUE(compileText("VERSION|1\n" + twentyTwoBackgrounds() + "COLOR|HUD|12zzzz\n"));
    EXPECT_EQ(styleSheet.colors[ColorHud], 0xFF000012u);
}

TEST(StyleMicrocode, ScreenBorderColourAndMetricAreSeparate) {
    ASSERT_TRUE(compileText("VERSION|1\n" + twentyTwoBackgrounds() +
                            "METRIC|SCREEN_BORDER|2\nCOLOR|SCREEN_BORDER|FFFFFF\n"));
    EXPECT_EQ(styleSheet.metrics[MetricScreenBorder], 2);
    EXPECT_EQ(styleSheet.colors[ColorScreenBorder], 0xFFFFFFFFu);
    EXPECT_EQ(styleSheet.metrics[MetricGamePadding], 0);
}

TEST(StyleMicrocode, LastValueForANameWins) {
    // The added lines also show that more than 22 entries are accepted, and that 0 and 4096 are
    // both valid metric values.
    ASSERT_TRUE(compileText("VERSION|1\n" + twentyTwoBackgrounds() +
                            "METRIC|ENTRY_GAP|0\n"
                            "METRIC|ENTRY_GAP|4096\n"
                            "COLOR|BACKGROUND|ABCDEF\n"));
    EXPECT_EQ(styleSheet.metrics[MetricEntryGap], 4096);
    EXPECT_EQ(styleSheet.colors[ColorBackground], 0xFFABCDEFu);
}

struct RejectCase {
    const char* what;
    std::string body;
};

class StyleMicrocodeRejects : public testing::TestWithParam<RejectCase> {};

TEST_P(StyleMicrocodeRejects, File) {
    EXPECT_FALSE(compileText(GetParam().body)) << GetParam().what;
}

// Goes into each case below, so that a file is not refused merely for having too few entries. The
// exception is "21 entries", which cuts off the first line to fall one short.
const std::string bg = twentyTwoBackgrounds();

// The two tab cases contrast with the leading spaces that are accepted in the any-case test: a tab
// is not skipped as a space is.
INSTANTIATE_TEST_SUITE_P(
    Cases, StyleMicrocodeRejects,
    testing::Values(RejectCase{"version 01", "VERSION|01\n" + bg},
                    RejectCase{"version 2", "VERSION|2\n" + bg},
                    RejectCase{"second version", "VERSION|1\n" + bg + "VERSION|1\n"},
                    RejectCase{"entry before version", "COLOR|HUD|000000\nVERSION|1\n" + bg},
                    RejectCase{"no version", bg},
                    RejectCase{"21 entries", "VERSION|1\n" + bg.substr(bg.find('\n') + 1)},
                    RejectCase{"colour of 5", "VERSION|1\n" + bg + "COLOR|HUD|12345\n"},
                    RejectCase{"colour of 7", "VERSION|1\n" + bg + "COLOR|HUD|1234567\n"},
                    RejectCase{"unknown colour", "VERSION|1\n" + bg + "COLOR|TEXT|123456\n"},
                    RejectCase{"metric 4097", "VERSION|1\n" + bg + "METRIC|HUD_HEIGHT|4097\n"},
                    RejectCase{"metric -1", "VERSION|1\n" + bg + "METRIC|HUD_HEIGHT|-1\n"},
                    RejectCase{"metric +5", "VERSION|1\n" + bg + "METRIC|HUD_HEIGHT|+5\n"},
                    RejectCase{"metric 12px", "VERSION|1\n" + bg + "METRIC|HUD_HEIGHT|12px\n"},
                    RejectCase{"metric empty", "VERSION|1\n" + bg + "METRIC|HUD_HEIGHT|\n"},
                    RejectCase{"unknown metric", "VERSION|1\n" + bg + "METRIC|OVERLAY|4\n"},
                    RejectCase{"unknown keyword", "VERSION|1\n" + bg + "FONT|X|1\n"},
                    RejectCase{"byte-order mark", "\xEF\xBB\xBFVERSION|1\n" + bg},
                    RejectCase{"tab before bar", "VERSION|1\n" + bg + "COLOR\t|HUD|000000\n"},
                    RejectCase{"tab-indented comment", "VERSION|1\n\t# note\n" + bg}));

TEST(StyleMicrocode, MissingFileIsRejected) {
    EXPECT_FALSE(compileStyleMicrocode(testing::TempDir() + "no/such/native-css.mcode"));
}

// The cases come in pairs around a limit, with the last accepted value beside the first refused
// one. The gap of 4096 is wider than the window and still passes, because the gap counts towards
// neither inner size.
struct LayoutBound {
    const char* what;
    std::string body;
    bool accepted;
};

class StyleLayoutBounds : public testing::TestWithParam<LayoutBound> {};

TEST_P(StyleLayoutBounds, Limit) {
    EXPECT_EQ(compileText(GetParam().body), GetParam().accepted) << GetParam().what;
}

// Inner width = 960 - 2P - 2B - 2S; inner height = 768 - 2P - 2B - 2S minus the
// vertical metrics.
INSTANTIATE_TEST_SUITE_P(
    Cases, StyleLayoutBounds,
    testing::Values(LayoutBound{"inner width 320", styleFile(320, 0, 0, 0, 0, 0, 0, 0, 0), true},
                    // The inner width is always even, so 318 is the first width below 320.
                    LayoutBound{"inner width 318", styleFile(320, 1, 0, 0, 0, 0, 0, 0, 0), false},
                    LayoutBound{"inner height 64", styleFile(0, 0, 0, 0, 0, 0, 0, 704, 0), true},
                    LayoutBound{"inner height 63", styleFile(0, 0, 0, 0, 0, 0, 0, 705, 0), false},
                    LayoutBound{"panel 959", styleFile(16, 2, 8, 8, 8, 8, 44, 20, 959), true},
                    LayoutBound{"panel 960", styleFile(16, 2, 8, 8, 8, 8, 44, 20, 960), false},
                    LayoutBound{"metric 0 and 4096", styleFile(16, 2, 8, 4096, 8, 8, 44, 20, 0),
                                true}));

} // namespace
