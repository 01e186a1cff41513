/*
 * These tests pin down two things: how typed text becomes a slot name, and how the files in a save
 * folder become the slot list. The name tests are tables of input and expected output that run
 * through one assertion. The listing tests put files in a fresh temporary folder, call
 * refreshSlotList and then read the global slotList it fills. Both halves share one rule, since a
 * file is listed only if its name is already in the form the name rules produce.
 */
#include "saves/save_slots.h"

#include "unit/saves/save_test_support.h"

#include <filesystem>

using save_test::SaveFolderTest;
using save_test::writeFile;

namespace {
struct SanitizeCase {
    std::string input;
    std::string expected;
};

// Adds nothing to the base; it gives TEST_P a fixture name that both case tables below can attach
// to.
class SanitizeSlotName : public ::testing::TestWithParam<SanitizeCase> {};

TEST_P(SanitizeSlotName, GivesTheSlotName) {
    EXPECT_EQ(sanitizeSlotName(GetParam().input), GetParam().expected);
}

const std::string seventy(70, 'q');
// 63 letters, a dot and a letter make 65 bytes, so the cut to 64 leaves the dot at the end.
const std::string dotAt64 = std::string(63, 'a') + ".b";

INSTANTIATE_TEST_SUITE_P(
    Cases, SanitizeSlotName,
    ::testing::Values(SanitizeCase{"", "autosave"}, SanitizeCase{"     ", "autosave"},
                      SanitizeCase{"...", "autosave"}, SanitizeCase{"-_-", "autosave"},
                      SanitizeCase{".json", "autosave"},
                      SanitizeCase{"  My Save.JSON  ", "My_Save"}, SanitizeCase{"../up", "up"},
                      SanitizeCase{"a/b", "a_b"}, SanitizeCase{"c:\\x\ty", "c__x_y"},
                      SanitizeCase{"caf\xe9", "caf"}, SanitizeCase{"a.json.json", "a.json"},
                      SanitizeCase{"a.json", "a"}, SanitizeCase{seventy, std::string(64, 'q')},
                      SanitizeCase{dotAt64, std::string(63, 'a') + "."},
                      SanitizeCase{"Keep-This_1.2", "Keep-This_1.2"}));

// Names that Windows opens as devices, in any letter case and with anything
// after the first dot, get a "_" after the device part; their neighbours do not.
const std::string deviceAt64 = "con." + std::string(60, 'z');

// The "_" is added after suffix and edges are trimmed: "lpt9." loses its dot first and then
// becomes "lpt9_". The 64-byte limit holds after the insertion too, so deviceAt64, already 64
// bytes long, gives up its last "z".
INSTANTIATE_TEST_SUITE_P(
    WindowsDevices, SanitizeSlotName,
    ::testing::Values(SanitizeCase{"CON", "CON_"}, SanitizeCase{"prn", "prn_"},
                      SanitizeCase{"Aux", "Aux_"}, SanitizeCase{"nul.json", "nul_"},
                      SanitizeCase{"NUL.txt", "NUL_.txt"}, SanitizeCase{"com1", "com1_"},
                      SanitizeCase{"COM9.a.b", "COM9_.a.b"}, SanitizeCase{"LPT1", "LPT1_"},
                      SanitizeCase{"lpt9.", "lpt9_"}, SanitizeCase{"  _aux-  ", "aux_"},
                      SanitizeCase{deviceAt64, "con_." + std::string(59, 'z')},
                      SanitizeCase{"CON_", "CON_"}, SanitizeCase{"COM0", "COM0"},
                      SanitizeCase{"LPT10", "LPT10"}, SanitizeCase{"COM", "COM"},
                      SanitizeCase{"CONSOLE", "CONSOLE"}, SanitizeCase{"x.con", "x.con"},
                      SanitizeCase{"nul_x", "nul_x"}, SanitizeCase{"a.nul", "a.nul"}));

TEST(SanitizeSlotNameAgain, IsStableButForTheTwoKnownCases) {
    for (const std::string& name : {std::string("My_Save"), std::string("a-b.c"), seventy,
                                    std::string("CON"), std::string("lpt3.x"), deviceAt64})
        EXPECT_EQ(sanitizeSlotName(sanitizeSlotName(name)), sanitizeSlotName(name));
    // Each pass strips one suffix: "a.json.json" gives "a.json", and that gives "a".
    EXPECT_EQ(sanitizeSlotName(sanitizeSlotName("a.json.json")), "a");
    // The first pass ends in the dot left by the cut; the second trims it as edge punctuation.
    EXPECT_EQ(sanitizeSlotName(sanitizeSlotName(dotAt64)), std::string(63, 'a'));
}

using SlotListing = SaveFolderTest;

TEST_F(SlotListing, ListsValidSlotsSortedByLowerCasedBytes) {
    for (const char* name : {"b", "AB", "aa", "a_b", "a0", "a.b", "a-b"})
        writeFile(path(std::string(name) + ".json"), "{}");
    refreshSlotList();
    // "_" (0x5F) sorts before "a" (0x61) but after "A" (0x41), so a comparison in upper case would
    // put "a_b" after "AB".
    const std::string expected[] = {"a-b", "a.b", "a0", "a_b", "aa", "AB", "b"};
    ASSERT_EQ(slotList.count, 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(slotList.names[i], expected[i]) << i;
}

// Names such as "_x", ".c", "with space" and "con" would be changed by sanitizeSlotName, so
// selecting them would lead to a different file.
TEST_F(SlotListing, LeavesOutFilesThatAreNotValidSlots) {
    for (const char* name : {"_x.json", ".json", "a.json.tmp", "a.json.bak3", ".c.json",
                             "with space.json", "ok.txt", "con.json"})
        writeFile(path(name), "{}");
    // A valid slot name is not enough; the entry must also be a file.
    std::filesystem::create_directory(path("b.json"));
    writeFile(path("kept.json"), "{}");
    writeFile(path("UPPER.JSON"), "{}");
    refreshSlotList();
    ASSERT_EQ(slotList.count, 2);
    EXPECT_EQ(slotList.names[0], "kept");
    EXPECT_EQ(slotList.names[1], "UPPER");
}

TEST_F(SlotListing, ListsNamesThatDifferOnlyInCaseOnce) {
    writeFile(path("Game.json"), "{}");
    writeFile(path("game.json"), "{}");
    refreshSlotList();
    ASSERT_EQ(slotList.count, 1);
    // Either spelling may be the one kept, so the test accepts both.
    EXPECT_TRUE(slotList.names[0] == "Game" || slotList.names[0] == "game");
}

TEST_F(SlotListing, StopsAtSixtyFourSlots) {
    // Starting at 100 keeps every number three digits wide, so byte order and number order agree.
    for (int i = 0; i < 70; ++i)
        writeFile(path("s" + std::to_string(100 + i) + ".json"), "{}");
    refreshSlotList();
    ASSERT_EQ(slotList.count, SaveSlotCapacity);
    for (int i = 1; i < slotList.count; ++i)
        EXPECT_LT(slotList.names[i - 1], slotList.names[i]);
}

TEST_F(SlotListing, AnUnreadableFolderGivesAnEmptyList) {
    localSaveDirectory = path("missing");
    refreshSlotList();
    EXPECT_EQ(slotList.count, 0);
}

struct BrokenSlotListing {
    const char* what;
    // Of ".", "..", a.json, b.json, then the end.
    int failingRead;
    const char* failingStat;
    const char* vanishing;
    std::vector<std::string> names;
};

// A part of the folder would show saves that are there as gone, so a listing
// that broke off shows none; one that has lost a file since its read shows
// the others.
TEST_F(SlotListing, AListingThatBreaksOffGivesAnEmptyList) {
    const BrokenSlotListing cases[] = {
        {"first read", 1, "", "", {}},
        {"read of the end", 5, "", "", {}},
        {"a status not readable", 0, "b.json", "", {}},
        {"a file gone before its status", 0, "", "b.json", {"a"}},
    };
    for (const BrokenSlotListing& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path("a.json"), "{}");
        writeFile(path("b.json"), "{}");
        // The faults cover just the one refresh and are cleared before the checks.
        setListingFaults(
            {folder + "/*.json", 0, c.failingRead, EIO, c.failingStat, EIO, c.vanishing});
        refreshSlotList();
        setListingFaults({});
        ASSERT_EQ(slotList.count, static_cast<int32_t>(c.names.size()));
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(slotList.names[i], c.names[i]);
    }
}

TEST_F(SlotListing, PathsUseTheSanitisedNameInTheSaveFolder) {
    // The folder is joined to the cleaned name, so "../" in the input does not reach the path.
    EXPECT_EQ(slotFilePath(" ../My Save.json "), folder + "/My_Save.json");
    EXPECT_EQ(slotFilePathForLoad(""), folder + "/autosave.json");
}

TEST_F(SlotListing, InitMakesTheFolderBesideTheExecutableAndLogsIt) {
    localSaveDirectory.clear();
    initSaveDirectory();
    // On Linux /proc/self/exe links to the running binary, and canonical follows that link.
    const std::string expected =
        std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/save";
    EXPECT_EQ(localSaveDirectory, expected);
    EXPECT_TRUE(std::filesystem::is_directory(expected));
    const std::string logText = log();
    EXPECT_NE(logText.find(" localSaveDirectory=" + expected + "\r\n"), std::string::npos)
        << logText;
}
} // namespace
