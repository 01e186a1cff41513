/*
 * Loads a directory of CSV tables into the live game record and checks the result together with
 * the exact log it leaves. The manifest is read first, then the other tables in a fixed order, and
 * the first bad one ends the load. Once all ten are in, a check for essential glyphs and help text
 * follows, and only a load that passes it builds the font. Failure tests copy the valid fixture,
 * make one edit and compare the full list of messages, so an extra line fails as surely as a
 * missing one.
 */
#include "tables/csv_dataset_load.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "table_test_support.h"
#include "ui/font_metrics.h"

namespace {
namespace fs = std::filesystem;
using tabletest::TableTest;

// Load order, with the manifest first. Expected logs are built by walking this array, so a change
// of order breaks them.
const char* const tableOrder[] = {"PATH", "SYMB", "FONT", "HELP", "TEXT",
                                  "FLAG", "ROOM", "VERB", "NOUN", "ITEM"};
// Runs parallel to tableOrder: index 4 is TEXT with 315 rows.
const int tableRows[] = {9, 25, 256, 26, 315, 25, 49, 63, 31, 28};

std::string okLine(const std::string& d, int table) {
    return "CSV OK " + std::string(tableOrder[table]) + ": " + std::to_string(tableRows[table]) +
           " rows file=" + d + "/" + tableOrder[table] + ".CSV";
}

// The valid data set, copied to a scratch directory and changed by `edit`.
class DatasetTest : public TableTest {
  protected:
    // liveFont is global and outlasts a test, so it is rebuilt here; a font left by an earlier
    // load could otherwise upset the check that a failed load builds none.
    void SetUp() override {
        TableTest::SetUp();
        buildFontMetrics(liveFont, "", false);
    }
    // Call it once per test: copy_file throws if the target already exists, and the copy always
    // goes to the same "csv" directory.
    std::string variant(const std::function<void(const fs::path&)>& edit) {
        const fs::path copy = dir / "csv";
        fs::create_directories(copy);
        for (const auto& entry : fs::directory_iterator(tabletest::validFixtureDir()))
            fs::copy_file(entry.path(), copy / entry.path().filename());
        // An empty std::function throws when called, so a null edit means an unchanged copy.
        if (edit) edit(copy);
        return copy.string();
    }
};

// Replaces the first occurrence of `from` in one table file.
std::function<void(const fs::path&)> replaceIn(const std::string& table, const std::string& from,
                                               const std::string& to) {
    // Captures by value because the edits sit in namespace-scope tables and run long after the
    // arguments are gone.
    return [=](const fs::path& d) {
        std::string text = tabletest::readFile(d / (table + ".CSV"));
        const size_t at = text.find(from);
        // A failed ASSERT leaves only this lambda. The test is marked as failed but goes on with
        // the unedited file.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        tabletest::writeFile(d / (table + ".CSV"), text);
    };
}

TEST_F(DatasetTest, ValidSetLoadsEveryTableAndBuildsTheFont) {
    const std::string d = tabletest::validFixtureDir().string();
    ASSERT_TRUE(loadCsvDataset(d));
    std::vector<std::string> expected;
    for (int t = 0; t < 10; ++t)
        expected.push_back(okLine(d, t));
    expected.push_back("CSV dataset ready: 10 tables validated");
    EXPECT_EQ(logMessages(), expected);
    EXPECT_EQ(csvDirectory, d);

    // These two rows cover CSV quoting, with a comma and quotes inside a field, and the keeping of
    // a leading blank.
    EXPECT_EQ(liveGame.text[2], "Hello, \"world\"");
    EXPECT_EQ(liveGame.text[3], " leading blank");
    // 26 is the last HELP row, as 31 is for NOUN and 28 for ITEM below, so a table shifted by one
    // would be noticed.
    EXPECT_EQ(liveGame.help[26], "Help line 26");
    EXPECT_EQ(liveGame.symbolCount, 25);
    EXPECT_EQ(liveGame.curRoom, 5);
    EXPECT_EQ(liveGame.roomWall[48][2], 47);
    EXPECT_EQ(liveGame.nounItem[31], -1);
    EXPECT_EQ(liveGame.itemRoom[28], -3);

    // "I" is lit in columns 3 and 4 only; "A" in 1 to 6.
    EXPECT_EQ(liveFont.proportional, 1);
    // Two blank columns precede column 3. The advance is the lit width plus 2: 2 + 2 = 4 for "I"
    // and 6 + 2 = 8 for "A".
    EXPECT_EQ(liveFont.leftSkip['I'], 2);
    EXPECT_EQ(liveFont.advance['I'], 4);
    // The advances add up to 12, the text width is one less, and doubling gives 22.
    EXPECT_EQ(measureTextWidth2x("AI"), 2 * (8 + 4 - 1));
}

TEST_F(DatasetTest, LoadingTwiceGivesTheSameRecord) {
    const std::string d = tabletest::validFixtureDir().string();
    ASSERT_TRUE(loadCsvDataset(d));
    auto first = std::make_unique<GameState>();
    constructGameState(*first);
    copyGameState(*first, liveGame);
    constructGameState(liveGame);
    ASSERT_TRUE(loadCsvDataset(d));
    const GameState& a = *first;
    const GameState& b = liveGame;
    for (int i = 0; i < WorldTableSize; ++i)
        ASSERT_EQ(a.text[i], b.text[i]) << i;
    for (int i = 0; i < HelpTableSize; ++i)
        ASSERT_EQ(a.help[i], b.help[i]) << i;
    for (int i = 0; i < SymbolTableSize; ++i)
        ASSERT_EQ(a.symbolName[i], b.symbolName[i]) << i;
    // sizeof covers the whole array, so slots that no CSV row fills must match too.
    EXPECT_EQ(std::memcmp(a.flag, b.flag, sizeof a.flag), 0);
    EXPECT_EQ(std::memcmp(a.roomWall, b.roomWall, sizeof a.roomWall), 0);
    EXPECT_EQ(std::memcmp(a.roomDesc, b.roomDesc, sizeof a.roomDesc), 0);
    EXPECT_EQ(std::memcmp(a.nounItem, b.nounItem, sizeof a.nounItem), 0);
    EXPECT_EQ(std::memcmp(a.itemRoom, b.itemRoom, sizeof a.itemRoom), 0);
    EXPECT_EQ(std::memcmp(a.symbolSlot, b.symbolSlot, sizeof a.symbolSlot), 0);
    EXPECT_EQ(std::memcmp(a.glyphBits, b.glyphBits, sizeof a.glyphBits), 0);
    EXPECT_EQ(a.symbolCount, b.symbolCount);
    EXPECT_EQ(a.curRoom, b.curRoom);
    destroyGameState(*first);
}

TEST_F(DatasetTest, MissingManifestIsTheOnlyReport) {
    const std::string d = variant([](const fs::path& p) { fs::remove(p / "PATH.CSV"); });
    EXPECT_FALSE(loadCsvDataset(d));
    EXPECT_EQ(logMessages(), std::vector<std::string>{"CSV ERROR missing=" + d + "/PATH.CSV"});
    EXPECT_EQ(liveGame.symbolCount, 0);
    // The directory is recorded even when the load fails.
    EXPECT_EQ(csvDirectory, d);
}

TEST_F(DatasetTest, BadManifestRowStopsWithoutADataLine) {
    // Two rows are accepted before the altered third one stops the read, hence rows=2 and an end
    // marker that is not reached. Unlike a bad table, a bad manifest adds no "DATA initialization
    // failed" line.
    const std::string d = variant(replaceIn("PATH", "3,HELP,HELP.CSV", "3,SYMB,SYMB.CSV"));
    EXPECT_FALSE(loadCsvDataset(d));
    EXPECT_EQ(logMessages(),
              std::vector<std::string>{"CSV ERROR kind=PATH file=" + d +
                                       "/PATH.CSV rows=2 expected=9 header=1 eof=0"});
}

struct BrokenTable {
    const char* name;
    // Also the number of tables that load before the failure, each of which leaves an OK line.
    int failing; // index in tableOrder
    std::function<void(const fs::path&)> edit;
    const char* errorTail; // "" for a missing file
};

// Takes WithParamInterface rather than TestWithParam, which would bring in a second
// ::testing::Test base beside the one from DatasetTest.
class DatasetBrokenTable : public DatasetTest, public ::testing::WithParamInterface<BrokenTable> {};

TEST_P(DatasetBrokenTable, StopsAtTheFailingTable) {
    const BrokenTable& c = GetParam();
    const std::string d = variant(c.edit);
    EXPECT_FALSE(loadCsvDataset(d));
    const std::string file = d + "/" + tableOrder[c.failing] + ".CSV";
    std::vector<std::string> expected;
    for (int t = 0; t < c.failing; ++t)
        expected.push_back(okLine(d, t));
    if (*c.errorTail)
        expected.push_back("CSV ERROR kind=" + std::string(tableOrder[c.failing]) +
                           " file=" + file + " " + c.errorTail);
    else
        expected.push_back("CSV ERROR missing=" + file);
    expected.push_back("DATA initialization failed: " + file);
    EXPECT_EQ(logMessages(), expected);
    EXPECT_EQ(liveFont.proportional, 0) << "the font is only built after a good load";
}

// A table needs both the exact row count and its end marker. TEXT with 316 rows fails although the
// marker is found, and SYMB with all 25 rows fails without one.
const BrokenTable brokenTables[] = {
    {"TextExtraRow", 4, replaceIn("TEXT", "\neof", "\n316,one too many\neof"),
     "rows=316 expected=315 header=1 eof=1"},
    {"MissingRoom", 6, [](const fs::path& p) { fs::remove(p / "ROOM.CSV"); }, ""},
    {"BadVerbHeader", 7, replaceIn("VERB", "1,63", "1,63,x"), "rows=0 expected=63 header=1 eof=0"},
    {"BadItemMarker", 9, replaceIn("ITEM", "\nEOF", "\nEND"), "rows=28 expected=28 header=1 eof=0"},
    {"SymbNoMarker", 1, replaceIn("SYMB", "\nEOF\n", "\n"), "rows=25 expected=25 header=1 eof=0"},
};

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Variants, DatasetBrokenTable, ::testing::ValuesIn(brokenTables),
                         [](const auto& info) { return std::string(info.param.name); });

struct MissingEssential {
    const char* name;
    std::function<void(const fs::path&)> edit;
};

class DatasetMissingEssential : public DatasetTest,
                                public ::testing::WithParamInterface<MissingEssential> {};

// The edits leave every row count as it was, so all ten tables report OK and only the final check
// can fail.
TEST_P(DatasetMissingEssential, FailsAfterAllTablesLoaded) {
    const std::string d = variant(GetParam().edit);
    EXPECT_FALSE(loadCsvDataset(d));
    std::vector<std::string> expected;
    for (int t = 0; t < 10; ++t)
        expected.push_back(okLine(d, t));
    expected.push_back("DATA initialization failed: essential glyph/help missing");
    EXPECT_EQ(logMessages(), expected);
}

const MissingEssential missingEssentials[] = {
    {"NoGlyphA", replaceIn("FONT", "\n41,", "\n42,")},
    {"NoGlyphSpace", replaceIn("FONT", "\n20,", "\n21,")},
    {"HelpSkips26", replaceIn("HELP", "\r\n26,Help line 26", "\r\n27,Help line 26")},
    {"HelpLine26Empty", replaceIn("HELP", "\r\n26,Help line 26", "\r\n26,")},
};

INSTANTIATE_TEST_SUITE_P(Variants, DatasetMissingEssential, ::testing::ValuesIn(missingEssentials),
                         [](const auto& info) { return std::string(info.param.name); });

// CHARJUMP supplies the starting room, which is 5 in the valid set. Without that symbol the load
// still succeeds and the room is 0.
TEST_F(DatasetTest, SymbolTableWithoutCharjumpStillLoads) {
    const std::string d = variant(replaceIn("SYMB", "1,CHARJUMP", "1,ELSEWHERE"));
    EXPECT_TRUE(loadCsvDataset(d));
    EXPECT_EQ(liveGame.curRoom, 0);
}
} // namespace
