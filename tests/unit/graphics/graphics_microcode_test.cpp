/*
 * Checks which graphics microcode files are accepted and what they leave in graphics.declared and
 * graphics.fault. A table of file texts is written to disk and compiled directly, without opening
 * a backend; further tests cover absent and unreadable files, a compile that fails half way, and
 * the splitting of a line into fields. The declared table is shared state that outlives a failed
 * compile, so a new compile has to start by clearing it.
 */
#include "graphics/graphics_microcode.h"

#include "graphics_fixture.h"

#include <cstring>

namespace {
struct MicrocodeCase {
    const char* label;
    const char* text;
    bool valid;
    const char* declared; // the opcodes declared after a valid compile, as digits
};

class GraphicsMicrocodeTest : public GraphicsTest,
                              public ::testing::WithParamInterface<MicrocodeCase> {};

TEST_P(GraphicsMicrocodeTest, AcceptsOrRejects) {
    const MicrocodeCase& c = GetParam();
    writeTestFile(microcode, c.text);
    graphics.fault = FaultNone;
    EXPECT_EQ(compileGraphicsMicrocode(microcode), c.valid) << c.label;
    EXPECT_EQ(graphics.fault, c.valid ? FaultNone : FaultMicrocodeInvalid) << c.label;
    // A refused file can leave the table partly filled, so its contents are not compared.
    if (!c.valid) return;
    for (int op = 0; op < 10; ++op) {
        // Turns the number into its digit and looks that up: with "123", opcode 3 is found and
        // must be 1, while opcode 4 must be 0. Slot 0 belongs to no opcode and has to stay 0.
        const bool expected = op > 0 && std::strchr(c.declared, '0' + op) != nullptr;
        EXPECT_EQ(graphics.declared[op], expected ? 1 : 0) << c.label << " opcode " << op;
    }
}

// VERSION|2 has to come first and once, and a keyword must carry its own fixed number. Leading
// zeros are fine, but a sign or decimal point is not, and 99999999999999999999, too large for 64
// bits, has to be refused rather than wrapped. Blanks around a field are dropped, whereas a
// leading tab spoils the line.
const MicrocodeCase cases[] = {
    {"three in order", "VERSION|2\nCLEAR|1\nRECT|2\nPRESENT|3\n", true, "123"},
    {"any order after version", "VERSION|2\nPRESENT|3\nCLEAR|1\nRECT|2", true, "123"},
    {"all nine", AllOpcodes, true, "123456789"},
    {"lower case, blanks, CR LF",
     "  version | 2 \r\n clear|1\r\nRect |  2\r\npresent|3\r\n# note\r\n\r\n", true, "123"},
    {"leading zeros", "VERSION|02\nCLEAR|001\nRECT|2\nPRESENT|3\n", true, "123"},
    {"third field ignored", "VERSION|2|x\nCLEAR|1|anything\nRECT|2\nPRESENT|3\n", true, "123"},
    {"version 1", "VERSION|1\nCLEAR|1\nRECT|2\nPRESENT|3\n", false, ""},
    {"version 3", "VERSION|3\nCLEAR|1\nRECT|2\nPRESENT|3\n", false, ""},
    {"version 2.0", "VERSION|2.0\nCLEAR|1\nRECT|2\nPRESENT|3\n", false, ""},
    {"version twice", "VERSION|2\nCLEAR|1\nVERSION|2\nRECT|2\nPRESENT|3\n", false, ""},
    {"version missing", "CLEAR|1\nRECT|2\nPRESENT|3\n", false, ""},
    {"opcode before version", "CLEAR|1\nVERSION|2\nRECT|2\nPRESENT|3\n", false, ""},
    {"wrong number", "VERSION|2\nCLEAR|2\nRECT|2\nPRESENT|3\n", false, ""},
    {"declared twice", "VERSION|2\nCLEAR|1\nRECT|2\nPRESENT|3\nLINE|4\nLINE|4\n", false, ""},
    {"plus sign", "VERSION|2\nCLEAR|+1\nRECT|2\nPRESENT|3\n", false, ""},
    {"ten", "VERSION|2\nCLEAR|10\nRECT|2\nPRESENT|3\n", false, ""},
    {"zero", "VERSION|2\nCLEAR|1\nRECT|2\nPRESENT|3\nCLEAR|0\n", false, ""},
    {"huge number", "VERSION|2\nCLEAR|99999999999999999999\nRECT|2\nPRESENT|3\n", false, ""},
    {"no bar", "VERSION|2\nCLEAR\nRECT|2\nPRESENT|3\n", false, ""},
    {"empty number", "VERSION|2\nCLEAR|\nRECT|2\nPRESENT|3\n", false, ""},
    {"unknown keyword", "VERSION|2\nCLEAR|1\nRECT|2\nPRESENT|3\nCIRCLE|4\n", false, ""},
    {"leading tab", "VERSION|2\n\tCLEAR|1\nRECT|2\nPRESENT|3\n", false, ""},
    {"only comments", "# nothing\n\n   \n#VERSION|2\n", false, ""},
    {"empty file", "", false, ""},
    {"no present", "VERSION|2\nCLEAR|1\nRECT|2\nLINE|4\n", false, ""},
    {"no clear", "VERSION|2\nRECT|2\nPRESENT|3\n", false, ""},
};

INSTANTIATE_TEST_SUITE_P(Files, GraphicsMicrocodeTest, ::testing::ValuesIn(cases));

TEST_F(GraphicsTest, MissingMicrocodeIsFault10AndAValidOneClearsIt) {
    EXPECT_FALSE(openBackend("Software", dir / "absent.mcode", 960, 768));
    EXPECT_EQ(getGraphicsFault(), FaultMicrocodeMissing);
    // A failed open must leave no screen behind.
    EXPECT_FALSE(isHeadlessScreenOpen());
    ASSERT_TRUE(open());
    EXPECT_EQ(getGraphicsFault(), FaultNone);
}

// A failed read must not pass for an empty file, which would give FaultMicrocodeInvalid instead.
TEST_F(GraphicsTest, MicrocodeThatOpensButCannotBeReadIsFault10) {
    // On Linux a folder opens as a file, and reading it fails.
    EXPECT_FALSE(compileGraphicsMicrocode(dir.str()));
    EXPECT_EQ(graphics.fault, FaultMicrocodeMissing);
}

TEST_F(GraphicsTest, FailedCompileStopsAtTheFailingLineAndRecompilesAfresh) {
    // LINE is taken, CLEAR fails on its wrong number, and RECT is never reached.
    writeTestFile(microcode, "VERSION|2\nLINE|4\nCLEAR|9\nRECT|2\n");
    EXPECT_FALSE(compileGraphicsMicrocode(microcode));
    EXPECT_EQ(graphics.declared[OpLine], 1);
    EXPECT_EQ(graphics.declared[OpRect], 0);
    writeTestFile(microcode, ThreeOpcodes);
    EXPECT_TRUE(compileGraphicsMicrocode(microcode));
    // Without a fresh table LINE would stay usable although the new file does not declare it.
    EXPECT_EQ(graphics.declared[OpLine], 0);
}

// Field 0 ends at the first bar and field 1 at the second; both come back trimmed, and the keyword
// in upper case.
TEST(GraphicsMicrocodeField, SplitsAtTheFirstTwoBars) {
    EXPECT_EQ(getGraphicsMicrocodeField(" clear | 1 | x", 0), "CLEAR");
    EXPECT_EQ(getGraphicsMicrocodeField(" clear | 1 | x", 1), "1");
    EXPECT_EQ(getGraphicsMicrocodeField("CLEAR", 0), "CLEAR");
    // Without a bar the second field is empty, not a repeat of the keyword, so such a line cannot
    // pass for one with a number.
    EXPECT_EQ(getGraphicsMicrocodeField("CLEAR", 1), "");
    EXPECT_EQ(getGraphicsMicrocodeField("CLEAR|", 1), "");
    EXPECT_EQ(getGraphicsMicrocodeField("|7", 0), "");
    EXPECT_EQ(getGraphicsMicrocodeField("|7", 1), "7");
}
} // namespace
