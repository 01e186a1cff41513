// The shipped data set: it loads, every text the rules print exists, every verb
// is bound, and the map agrees with itself, with docs/map.txt and with the rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "tables/csv_dataset_load.h"
#include "unit/tables/table_test_support.h"

namespace {

// The macro has to be a string literal, since it is joined to the path at compile time.
const std::string shippedCsv = QUORVEX_SOURCE_DIR "/data/csv";

class ShippedDataTest : public tabletest::TableTest {
  protected:
    // The base SetUp runs before the load. The result is kept in a member so that each test can
    // assert it first and stop, instead of reporting every entry of a data set that did not load.
    void SetUp() override {
        TableTest::SetUp();
        loaded = loadCsvDataset(shippedCsv);
    }
    bool loaded = false;
};

// Every TEXT id the engine names, with the roles it gives them.
std::vector<int> ruleTextIds() {
    std::vector<int> ids;
    // The range gives 134 ids and the list below adds 7, so 141 texts are looked up.
    for (int id = 1; id <= 134; ++id)
        ids.push_back(id);
    for (int id : {140, 141, 295, 296, 297, 298, 301})
        ids.push_back(id);
    return ids;
}

// The upper-case words the interpreter compares the command text with.
const int wordTextIds[] = {49, 50, 200, 201, 202, 203, 204, 205, 206, 207, 208, 302, 303, 304};

const char* const actionNames[] = {"TAKE", "MOVE",  "OPEN",  "READ", "INVENTORY", "QUIT",
                                   "DROP", "SAY",   "POUR",  "FILL", "UNLOCK",    "LOOK",
                                   "GO",   "NORTH", "SOUTH", "EAST", "WEST",      "SCORE",
                                   "TURN", "JUMP",  "SWIM",  "FIX",  "INSPECT"};

bool findActionName(const std::string& word) {
    return std::any_of(std::begin(actionNames), std::end(actionNames),
                       [&](const char* name) { return word == name; });
}

// Every named variable the rules read or write.
const char* const ruleVariables[] = {"CHARJUMP",     "NOUNJUMP",   "VERBJUMP",   "BAREJUMP",
                                     "ERRMSG",       "GAMETALLY",  "ESCAPED",    "JUMPMADE",
                                     "GOODLUCK",     "BUCKETFULL", "FULLPOOL",   "WALLFIRE",
                                     "FOUNDVAULT",   "VAULTOPEN",  "FOUNDCOMBO", "DOORUNLOCKED",
                                     "SNAKECHARMED", "PORTALOPEN", "PS"};

bool isUpperWord(const std::string& word) {
    // An empty text is no word. Otherwise only the letters a to z are ruled out, so digits and
    // spaces pass.
    if (word.empty()) return false;
    return std::none_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// slot -> action name, as written in the BIND lines of actions.mcode.
std::map<int, std::string> readBindings() {
    std::map<int, std::string> binds;
    std::ifstream in(QUORVEX_SOURCE_DIR "/microcode/actions.mcode");
    std::string line;
    // Strips spaces in front, and spaces or a carriage return at the end, so files with either
    // kind of line ending read alike. For a field of spaces only, the first erase removes
    // everything and the second, starting at npos + 1 = 0, has nothing left to do.
    auto trim = [](std::string s) {
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(" \r") + 1);
        return s;
    };
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string f; std::getline(split, f, '|');)
            fields.push_back(trim(f));
        // A line such as "BIND | 1 | TAKE" gives binds[1] = "TAKE"; other lines are skipped. A
        // slot bound twice keeps its last name, and a slot that is not a number makes stoi throw.
        // If the file cannot be opened the map stays empty, and the binding test fails at its
        // first verb.
        if (fields.size() >= 3 && fields[0] == "BIND") binds[std::stoi(fields[1])] = fields[2];
    }
    return binds;
}

// The ways between rooms that are not ROOM exits: rule-opened exits, GO places,
// the hatch and the jumps. OPEN HATCH works from anywhere once it is found.
const int ruleWays[][2] = {{8, 17}, {5, 46},  {21, 22}, {6, 47}, {2, 27},
                           {27, 2}, {25, 48}, {48, 25}, {32, 40}};

// Exits meant to lead one way only; their rooms' texts say so.
const int oneWayExits[][2] = {{0, 1}, {40, 41}, {47, 6}};

// Rooms the rules are keyed on.
const int ruleRooms[] = {0,  2,  4,  5,  6,  8,  10, 16, 19, 21, 22,
                         23, 25, 26, 27, 29, 32, 40, 46, 47, 48};

TEST_F(ShippedDataTest, LoadsAllTenTables) {
    ASSERT_TRUE(loaded);
    const auto lines = logMessages();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "CSV dataset ready: 10 tables validated"),
              lines.end());
}

TEST_F(ShippedDataTest, EveryPrintedTextIsWritten) {
    ASSERT_TRUE(loaded);
    // EXPECT rather than ASSERT lets one run list all the missing texts, each with its id.
    for (int id : ruleTextIds())
        EXPECT_FALSE(getTextById(id).empty()) << "TEXT " << id;
    for (int room = 0; room <= 48; ++room)
        EXPECT_FALSE(getTextById(liveGame.roomDesc[room]).empty()) << "room " << room;
    for (int item = 1; item <= 28; ++item)
        EXPECT_FALSE(getTextById(liveGame.itemDesc[item]).empty()) << "item " << item;
    // These two become the descriptions of room 22 and item 24 once noun 20 is dropped in room 22.
    EXPECT_FALSE(getTextById(68).empty());
    EXPECT_FALSE(getTextById(69).empty());
    EXPECT_FALSE(liveGame.help[26].empty());
}

TEST_F(ShippedDataTest, WordsAreUpperCaseAndAnswersDiffer) {
    ASSERT_TRUE(loaded);
    for (int id : wordTextIds)
        EXPECT_TRUE(isUpperWord(getTextById(id))) << "TEXT " << id;
    for (int id = 1; id < WorldTableSize; ++id) {
        // A 0 marks a row without a word, which is not checked.
        if (liveGame.verb[id] != 0) {
            EXPECT_TRUE(isUpperWord(getTextById(liveGame.verb[id]))) << "verb " << id;
        }
        if (liveGame.noun[id] != 0) {
            EXPECT_TRUE(isUpperWord(getTextById(liveGame.noun[id]))) << "noun " << id;
        }
    }
    // A lone Y is accepted as yes, so the two answers have to differ in their first letter.
    EXPECT_NE(getTextById(49)[0], getTextById(50)[0]);
}

TEST_F(ShippedDataTest, EveryRuleVariableIsNamed) {
    ASSERT_TRUE(loaded);
    // Symbol slots start at 1, so the copy skips slot 0 and takes symbolCount names from there.
    const std::vector<std::string> names(liveGame.symbolName + 1,
                                         liveGame.symbolName + 1 + liveGame.symbolCount);
    for (const char* name : ruleVariables)
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

TEST_F(ShippedDataTest, EveryVerbRowIsBound) {
    ASSERT_TRUE(loaded);
    const auto binds = readBindings();
    for (int id = 1; id < WorldTableSize; ++id) {
        if (liveGame.verb[id] == 0) continue;
        // An alias is followed for one step only: a row with alias 1 is looked up under binding 1,
        // a row with alias 0 under its own id. The assertion below therefore demands that the
        // target is no alias itself.
        const int canonical = liveGame.verbAlias[id] != 0 ? liveGame.verbAlias[id] : id;
        ASSERT_EQ(liveGame.verbAlias[canonical], 0) << "verb " << id << " aliases an alias";
        const auto bound = binds.find(canonical);
        ASSERT_NE(bound, binds.end()) << getTextById(liveGame.verb[id]);
        // A canonical word that names an action runs that action.
        const std::string word = getTextById(liveGame.verb[canonical]);
        // A canonical word outside actionNames needs a binding, but may run an action of another
        // name.
        if (findActionName(word)) {
            EXPECT_EQ(bound->second, word);
        }
    }
}

TEST_F(ShippedDataTest, ExitsLeadBothWaysUnlessMeantOneWay) {
    ASSERT_TRUE(loaded);
    // Gives the opposite column: 1 and 2 belong together, as do 3 and 4. Entry 0 only fills the
    // place, since the columns start at 1.
    const int back[] = {0, 2, 1, 4, 3};
    // The map as it stands once play has opened every exit the rules open.
    liveGame.roomWall[8][1] = 17;
    // With this exit in column 3, the loop expects column 4 of room 46 to lead back to room 5.
    liveGame.roomWall[5][3] = 46;
    liveGame.roomWall[21][3] = 22;
    // The pairs have a direction: {0, 1} excuses the exit from room 0 to room 1, while an exit
    // from 1 to 0 would still be checked.
    std::set<std::pair<int, int>> oneWay;
    for (const auto& e : oneWayExits)
        oneWay.insert({e[0], e[1]});
    for (int room = 0; room <= 48; ++room)
        for (int c = 1; c <= 4; ++c) {
            const int to = liveGame.roomWall[room][c];
            if (to == 0 || oneWay.count({room, to})) continue;
            // Stops the test before a room number above 48 is used as an index in the next line.
            ASSERT_LE(to, 48);
            EXPECT_EQ(liveGame.roomWall[to][back[c]], room) << room << " column " << c;
        }
}

TEST_F(ShippedDataTest, MapFileMatchesTheRoomTable) {
    ASSERT_TRUE(loaded);
    std::ifstream in(QUORVEX_SOURCE_DIR "/docs/map.txt");
    ASSERT_TRUE(in.good());
    std::set<int> seen;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::stringstream split(line);
        for (std::string f; std::getline(split, f, '|');)
            cells.push_back(f);
        // Passes over headings and rulers: a room line has a digit in its first cell and at least
        // six cells.
        if (cells.size() < 6 || cells[0].find_first_of("0123456789") == std::string::npos) continue;
        const int room = std::stoi(cells[0]);
        seen.insert(room);
        for (int c = 1; c <= 4; ++c) {
            // Cell 0 is the room and cell 1 is not read, so exit columns 1 to 4 stand in cells 2
            // to 5. The number is read from the first digit on, and a cell without digits means no
            // exit, which the table writes as 0.
            const std::string cell = cells[c + 1];
            const int exit = cell.find_first_of("0123456789") == std::string::npos
                                 ? 0
                                 : std::stoi(cell.substr(cell.find_first_of("0123456789")));
            EXPECT_EQ(exit, liveGame.roomWall[room][c]) << "room " << room << " column " << c;
        }
    }
    // Rooms 0 to 48 make 49. A room listed twice counts once in the set, so it cannot hide one
    // that is left out.
    EXPECT_EQ(seen.size(), 49u);
}

TEST_F(ShippedDataTest, EveryRuleRoomIsReachable) {
    ASSERT_TRUE(loaded);
    std::vector<int> todo = {getVariable("CHARJUMP")};
    std::set<int> reached(todo.begin(), todo.end());
    while (!todo.empty()) {
        const int room = todo.back();
        todo.pop_back();
        std::vector<int> next;
        for (int c = 1; c <= 4; ++c)
            next.push_back(liveGame.roomWall[room][c]);
        for (const auto& way : ruleWays)
            if (way[0] == room) next.push_back(way[1]);
        // insert reports true only for a room not met before, so each room is expanded once and
        // loops in the map cannot keep the walk going. A 0 means no exit and is never followed.
        for (int to : next)
            if (to > 0 && to <= 48 && reached.insert(to).second) todo.push_back(to);
    }
    for (int room : ruleRooms)
        EXPECT_TRUE(reached.count(room)) << "room " << room;
    // Since the walk never enters room 0, all 49 rooms can be reached only if play starts there.
    EXPECT_EQ(reached.size(), 49u);
}

// The ids the rules are keyed on, as the data must set them up.
TEST_F(ShippedDataTest, WorldAgreesWithTheFixedIds) {
    ASSERT_TRUE(loaded);
    struct Expect {
        const char* what;
        int32_t actual;
        int32_t expected;
    };
    // Each row pairs a loaded value with the one the rules count on. Conditions stand as a
    // comparison that must give 1, such as the exit north of room 0, whose target may be any room
    // above 0.
    const Expect rows[] = {
        {"noun 4 names the bucket", liveGame.nounItem[4], 1},
        {"noun 17 names item 17", liveGame.nounItem[17], 17},
        {"noun 19 names item 12", liveGame.nounItem[19], 12},
        {"noun 20 names item 11", liveGame.nounItem[20], 11},
        {"key hidden", liveGame.itemRoom[20], -2},
        {"hatch hidden", liveGame.itemRoom[16], -2},
        {"item 17 hidden", liveGame.itemRoom[17], -2},
        {"item 19 hidden", liveGame.itemRoom[19], -2},
        {"item 27 not made yet", liveGame.itemRoom[27], -2},
        {"item 3 waits for the charm", liveGame.itemRoom[3], -2},
        {"item 18 waits for the portal", liveGame.itemRoom[18], -2},
        {"snake in room 4", liveGame.itemRoom[2], 4},
        {"statue in room 22", liveGame.itemRoom[24], 22},
        {"tapestry in room 5", liveGame.itemRoom[26], 5},
        {"noun 2's item lies in room 0", getNounItemRoom(2), 0},
        {"noun 10's item lies in room 6", getNounItemRoom(10), 6},
        {"vault shut", liveGame.roomWall[5][3], 0},
        {"portal shut", liveGame.roomWall[8][1], 0},
        {"mill arch shut", liveGame.roomWall[21][3], 0},
        {"the door leads north", liveGame.roomWall[0][1] > 0, 1},
        {"fire burns", getVariable("WALLFIRE"), 1},
        {"pool full", getVariable("FULLPOOL"), 1},
        {"ERRMSG 0 or 1", getVariable("ERRMSG") <= 1, 1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.actual, row.expected) << row.what;
    // These nouns need some item, whichever it is; the test world uses -1 for a noun that names
    // none.
    for (int noun : {2, 3, 10, 22})
        EXPECT_GE(liveGame.nounItem[noun], 1) << "noun " << noun;
}

} // namespace
