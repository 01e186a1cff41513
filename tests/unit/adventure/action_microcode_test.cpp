/*
 * Writes small action files to disk and checks which of them compileActionMicrocode accepts, then
 * what an accepted one leaves in verbActions. The remaining tests look up routines by name and run
 * them by slot number. The table is shared by all the tests, so the one that reads slots compiles
 * its own text first, while the one that runs slots holds with whatever table the others here
 * leave behind.
 */
#include "adventure/action_microcode.h"
#include "adventure/actions_looking.h"
#include "adventure/actions_taking.h"
#include "unit/adventure/adventure_test_world.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace {

std::string writeFile(const std::string& name, const std::string& contents) {
    // The process id keeps test processes that share a temporary folder from overwriting each
    // other's files.
    std::string path = testing::TempDir() + std::to_string(getpid()) + "-" + name;
    // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
    // closed before the caller opens the path. Binary mode keeps the CR LF and byte-order mark
    // cases exactly as written.
    std::ofstream(path, std::ios::binary) << contents;
    return path;
}

// BIND lines for slots first to first + count - 1, all of one action.
std::string binds(int first, int count, const std::string& action = "TAKE") {
    std::string text;
    for (int slot = first; slot < first + count; ++slot) {
        text += "BIND|" + std::to_string(slot) + "|" + action + "\n";
    }
    return text;
}

const std::string version = "VERSION|1\n";

struct CompileCase {
    const char* what;
    std::string contents;
    bool accepted;
};

class CompileActionMicrocodeTest : public testing::TestWithParam<CompileCase> {};

// The cases overwrite one actions.mcode in turn, which works because the tests of a process run
// one after another.
TEST_P(CompileActionMicrocodeTest, AcceptsOrRejects) {
    const CompileCase& c = GetParam();
    EXPECT_EQ(compileActionMicrocode(writeFile("actions.mcode", c.contents)), c.accepted) << c.what;
}

// A file needs 23 binds, so a text of 22 plus one line passes only if that line counts as the last
// one needed. Rejected texts that already hold 23, such as those with a tab or an unknown keyword,
// show that the extra line alone spoils the file. In the lower case row, slots 1 to 22 and 200
// make 23 with slot 0 unbound, so slots may have gaps.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompileActionMicrocodeTest,
    testing::Values(
        CompileCase{"22 binds", version + binds(0, 22), false},
        CompileCase{"23 binds of one action", version + binds(0, 23), true},
        CompileCase{"lower case keyword and action",
                    version + binds(1, 22) + "bind | 200 | inventory\n", true},
        CompileCase{"a slot bound twice", version + binds(0, 23) + "BIND|5|LOOK\n", false},
        CompileCase{"slot 255", version + binds(0, 22) + "BIND|255|LOOK\n", true},
        CompileCase{"slot 256", version + binds(0, 22) + "BIND|256|LOOK\n", false},
        CompileCase{"negative slot", version + binds(0, 22) + "BIND|-1|LOOK\n", false},
        CompileCase{"blank inside the slot", version + binds(0, 22) + "BIND|2 5|LOOK\n", false},
        CompileCase{"empty slot", version + binds(0, 22) + "BIND||LOOK\n", false},
        CompileCase{"blanks around the slot", version + binds(0, 22) + "BIND|  99  |LOOK\n", true},
        CompileCase{"leading zeros", version + binds(0, 22) + "BIND|0099|LOOK\n", true},
        CompileCase{"unknown action", version + binds(0, 22) + "BIND|99|DANCE\n", false},
        CompileCase{"missing action", version + binds(0, 22) + "BIND|99\n", false},
        CompileCase{"fourth field ignored", version + binds(0, 22) + "BIND|99|LOOK|extra\n", true},
        CompileCase{"comments and blank lines first",
                    "# actions\n\n   \n  # indented\n" + version + binds(0, 23), true},
        CompileCase{"CR LF line ends", "VERSION|1\r\n" + binds(0, 23), true},
        CompileCase{"second version line", version + binds(0, 23) + version, false},
        CompileCase{"version 01", "VERSION|01\n" + binds(0, 23), false},
        CompileCase{"version 1.0", "VERSION|1.0\n" + binds(0, 23), false},
        CompileCase{"empty version", "VERSION|\n" + binds(0, 23), false},
        CompileCase{"bind before version", binds(0, 1) + version + binds(1, 23), false},
        CompileCase{"no version", binds(0, 30), false},
        CompileCase{"unknown keyword", version + binds(0, 23) + "ALIAS|3|TAKE\n", false},
        CompileCase{"tab before keyword", version + binds(0, 23) + "\tBIND|99|LOOK\n", false},
        CompileCase{"tab-indented comment", version + binds(0, 23) + "\t# note\n", false},
        CompileCase{"byte-order mark", "\xEF\xBB\xBF" + version + binds(0, 23), false},
        CompileCase{"empty file", "", false}));

TEST(CompileActionMicrocode, FillsSlotsAndCountsBinds) {
    // Slots 0 to 20 give 21 binds, and 100 and 250 bring the count to exactly 23.
    std::string text = version + binds(0, 21) + "BIND | 100 | Look \nBIND|250|inspect|x\n";
    ASSERT_TRUE(compileActionMicrocode(writeFile("fill.mcode", text)));
    EXPECT_EQ(verbActions.bindCount, 23);
    EXPECT_EQ(verbActions.slots[0], &actTake);
    EXPECT_EQ(verbActions.slots[250], &actInspect);
    // Slot 21 is the first one after the run, and a slot without a bind stays null.
    EXPECT_EQ(verbActions.slots[21], nullptr);

    // A later compile starts from an empty table, and a missing file leaves it empty.
    EXPECT_FALSE(compileActionMicrocode(testing::TempDir() + "no-such-file.mcode"));
    EXPECT_EQ(verbActions.bindCount, 0);
    EXPECT_EQ(verbActions.slots[0], nullptr);
}

// Blanks are trimmed but a tab is not, so it stays part of the name and nothing matches; null is
// the answer for an unknown name.
TEST(FindActionRoutine, MatchesNamesTrimmedInAnyCase) {
    EXPECT_EQ(findActionRoutine("  look "), &actLook);
    EXPECT_EQ(findActionRoutine("Drop"), &actDrop);
    EXPECT_EQ(findActionRoutine("\tLOOK"), nullptr);
    EXPECT_EQ(findActionRoutine(""), nullptr);
}

TEST(RunBoundAction, FallsBackToTakeOutsideBoundSlots) {
    // Slots -1 and 256 lie just outside the range 0 to 255. Slot 0 runs TAKE whether it is bound
    // or not, since no text in these tests binds it to another action.
    for (int32_t slot : {-1, 0, 256, 100000}) {
        testworld::build();
        setVariable("NOUNJUMP", 0);
        setVariable("BAREJUMP", 0);
        runBoundAction(slot);
        // TAKE without a noun: BAREJUMP raised, then the not-understood reply.
        EXPECT_EQ(getVariable("BAREJUMP"), 1) << slot;
        EXPECT_EQ(testworld::transcript(), std::vector<std::string>{"T1"}) << slot;
    }
}

} // namespace
