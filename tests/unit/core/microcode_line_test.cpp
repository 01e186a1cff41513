/*
 * Checks how microcode text is taken apart, from single fields, numbers and colours up to whole
 * files read line by line. The helper tests run tables of literal inputs and expected results,
 * with the input in the failure message in most of them. The file tests write into a temporary
 * directory and collect what readMicrocodeFile hands to its callback, whose bool result decides
 * whether the reading goes on. The last test gives five compilers a folder and then a FIFO, to see
 * that they fail and stop reading early.
 */
#include "core/microcode_line.h"

#include "adventure/action_microcode.h"
#include "graphics/graphics_microcode.h"
#include "input/input_bindings.h"
#include "ui/style_sheet.h"

#include "unit/core/test_files.h"

#include <gtest/gtest.h>

namespace {

// n counts fields from 0. A missing field, a negative n and an empty field all give the same empty
// string, so a caller cannot tell "A|" from "A" by field 1 alone.
struct FieldCase {
    const char* line;
    int n;
    const char* expected;
};

TEST(MicrocodeField, SplitsAtBarsAndTrimsBlanks) {
    const FieldCase cases[] = {
        {"BIND | 7 | TAKE", 0, "BIND"},
        {"BIND | 7 | TAKE", 1, "7"},
        {"BIND | 7 | TAKE", 2, "TAKE"},
        {"BIND | 7 | TAKE", 3, ""},
        {"  VERSION 1  ", 0, "VERSION 1"},
        {"  VERSION 1  ", 1, ""},
        {"A||C", 1, ""},
        {"A||C", 2, "C"},
        {"A|", 1, ""},
        {"A|\tB\t|C", 1, "\tB\t"}, // only blanks are trimmed
        {"", 0, ""},
        {"A|B", -1, ""},
    };
    for (const FieldCase& c : cases)
        EXPECT_EQ(getMicrocodeField(c.line, c.n), c.expected) << c.line << " field " << c.n;
}

struct NumberCase {
    const char* text;
    int64_t maximum;
    int32_t expected;
};

TEST(MicrocodeNumber, AcceptsOnlyPlainDigitsWithinTheMaximum) {
    // -1 marks a refusal, so no accepted value is negative and a maximum of -1 refuses even "5".
    // The 26-digit text must be refused under INT64_MAX too, where a parser that let its running
    // value wrap could return a false number. 2147483647 is the largest value the int32_t result
    // can hold.
    const NumberCase cases[] = {
        {"255", 255, 255},
        {"256", 255, -1},
        {"007", 255, 7},
        {"0", 255, 0},
        {"", 255, -1},
        {"+5", 255, -1},
        {"-1", 255, -1},
        {" 5", 255, -1},
        {"5a", 255, -1},
        {"0x1", 255, -1},
        {"1.0", 255, -1},
        {"99999999999999999999999999", 255, -1},
        {"99999999999999999999999999", INT64_MAX, -1},
        {"2147483647", INT64_MAX, 2147483647},
        {"5", -1, -1},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(parseBoundedNumber(c.text, c.maximum), c.expected)
            << c.text << " max " << c.maximum;
}

TEST(MicrocodeColour, ReadsLeadingHexDigitsWithOpaqueAlpha) {
    // The digits are gathered as one number and reading stops at the first character that is not
    // hex: "12XYZW" gives 0x12, which lands in the lowest byte as 0xFF000012 and is not padded to
    // 0x120000. With no digits the result is opaque black, not an error.
    const std::pair<const char*, uint32_t> cases[] = {
        {"FF8000", 0xFFFF8000u}, {"ff8000", 0xFFFF8000u}, {"000000", 0xFF000000u},
        {"12XYZW", 0xFF000012u}, {"", 0xFF000000u},       {"zz", 0xFF000000u},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parseRgbColor(text), expected) << text;
}

TEST(CommandText, CollapsesBlanksAndTabsBetweenWords) {
    const std::pair<const char*, const char*> cases[] = {
        {"\ttake \t  lamp   ", "take lamp"},
        {" \t \t ", ""},
        {"", ""},
        {"look", "look"},
        {"go\x01north", "go\x01north"}, // control characters other than tab pass unchanged
        {"a\t\tb", "a b"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(normalizeCommandText(text), expected);
}

TEST(TextHelpers, TrimBlanksAndUpperCaseTouchNothingElse) {
    EXPECT_EQ(trimBlanks("  a b  "), "a b");
    // Tabs count as content here, so the blanks between them and the letter stay as well;
    // normalizeCommandText, in contrast, treats tabs like blanks.
    EXPECT_EQ(trimBlanks("\t a \t"), "\t a \t");
    EXPECT_EQ(trimBlanks("   "), "");
    // Byte 0xE4 lies outside ASCII and must pass through whatever the locale would make of it.
    EXPECT_EQ(upperCaseAscii("abz AZ 09_\xe4"), "ABZ AZ 09_\xe4");
}

// The file's kept lines, each accepted, and how the reading ended.
MicrocodeReadResult keptLines(const std::string& path, std::vector<std::string>& lines) {
    // Emptied before the read, so after a failed open or read an empty vector shows that the
    // callback got no line.
    lines.clear();
    return readMicrocodeFile(path, [&](const std::string& line) {
        lines.push_back(line);
        return true;
    });
}

TEST(MicrocodeLines, KeepsTrimmedLinesAndSkipsBlankAndCommentLines) {
    TempDirectory dir;
    const std::string path = dir / "x.mcode";
    // Mixes CR LF and LF ends in one file. A # starts a comment only as the first character after
    // leading blanks, so the tab line and the # after TAKE are kept. The byte order mark is kept
    // as well, which makes that line differ from a plain VERSION.
    writeTestFile(path, "VERSION|1\r\n"
                        "\r\n"
                        "   \n"
                        "  # indented comment\n"
                        "\t# tab is not a comment\n"
                        "BIND|1|TAKE # not a comment\r\n"
                        "\xEF\xBB\xBFVERSION\n"
                        "last line without end  ");
    std::vector<std::string> lines;
    ASSERT_EQ(keptLines(path, lines), MicrocodeLinesAccepted);
    const std::vector<std::string> expected = {"VERSION|1", "\t# tab is not a comment",
                                               "BIND|1|TAKE # not a comment", "\xEF\xBB\xBFVERSION",
                                               "last line without end"};
    EXPECT_EQ(lines, expected);
}

TEST(MicrocodeLines, MissingFileIsNotOpenedAndAFolderIsNotRead) {
    std::vector<std::string> lines = {"stale"};
    EXPECT_EQ(keptLines("/nonexistent/dir/file.mcode", lines), MicrocodeNotOpened);
    EXPECT_TRUE(lines.empty());
    TempDirectory dir;
    EXPECT_EQ(keptLines(dir.str(), lines), MicrocodeNotRead);
    EXPECT_TRUE(lines.empty());
}

TEST(MicrocodeLines, TheRefusedLineIsTheLastOneHandedOver) {
    TempDirectory dir;
    const std::string path = dir / "x.mcode";
    writeTestFile(path, "A\nB\nC\n");
    std::vector<std::string> seen;
    EXPECT_EQ(readMicrocodeFile(path,
                                [&](const std::string& line) {
                                    // Stored before the verdict, so B is in the list although it
                                    // is refused, and C would show up if the reading went on.
                                    seen.push_back(line);
                                    return line != "B";
                                }),
              MicrocodeLineRefused);
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B"}));
}

// Fixes the file kind, so that the function fits the one-argument pointer type of the compiler
// table below.
bool compileKeyboard(const std::string& path) {
    return compileInputMicrocodeFile(path, InputFileKeyboard);
}
bool compileMouse(const std::string& path) {
    return compileInputMicrocodeFile(path, InputFileMouse);
}

TEST(MicrocodeLines, EveryCompilerRefusesAFolderAndReadsNoFurtherThanAFirstBadLine) {
    const std::pair<const char*, bool (*)(const std::string&)> compilers[] = {
        {"actions", compileActionMicrocode},
        {"graphics", compileGraphicsMicrocode},
        {"style", compileStyleMicrocode},
        {"keyboard", compileKeyboard},
        {"mouse", compileMouse},
    };
    for (const auto& [name, compile] : compilers) {
        // Declared before the FIFO and so destroyed after it: the writer thread is joined before
        // the folder that holds the FIFO is removed, also when the ASSERT leaves the test early.
        TempDirectory dir;
        EXPECT_FALSE(compile(dir.str())) << name;
        FifoWithLongTail fifo;
        // The head is the bad line and the tail repeats VERSION|1 until the reader closes or 16
        // MiB are sent. The writer runs on its own thread because opening a FIFO blocks until the
        // other end is opened too.
        ASSERT_TRUE(fifo.start(dir / "x.mcode", "NO VERSION FIRST\n", "VERSION|1\n")) << name;
        EXPECT_FALSE(compile(fifo.path)) << name;
        // Joins the writer thread, which sets readerClosed and tailSent without a lock; they may
        // be read only after this.
        fifo.finish();
        EXPECT_TRUE(fifo.readerClosed) << name;
        // 1 MiB leaves room for read-ahead and the pipe's buffer, yet stays far below the 16 MiB
        // that a compiler reading to the end would take.
        EXPECT_LT(fifo.tailSent, size_t{1} << 20) << name;
    }
}

} // namespace
