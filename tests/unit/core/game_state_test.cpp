/*
 * Checks the GameState record and the lookups on it: texts by id, variables by name, and the room
 * of a noun's item. A variable is reached in two steps, from its name in the symbol table to a
 * slot and from there to flag[slot], so tests fill both. Out-of-range ids and slots must read as
 * empty or 0 and must drop writes. The last tests cover copying a record and emptying it.
 */
#include "core/game_state.h"

#include "unit/core/live_game_fixture.h"

#include <memory>

namespace {

using GameStateTest = LiveGameTest;

void addSymbol(const std::string& name, int32_t slot) {
    // The count is raised first, so entries begin at index 1. The slot is stored unchecked, which
    // lets tests plant slots outside the table.
    int i = ++liveGame.symbolCount;
    liveGame.symbolName[i] = name;
    liveGame.symbolSlot[i] = slot;
}

TEST_F(GameStateTest, FreshRecordIsEmpty) {
    auto r = std::make_unique<GameState>();
    // These fields are dirtied first, so the checks below prove that constructGameState resets
    // them and does not rely on a new record.
    r->turns = 9;
    r->rawLines[0] = "x";
    r->rawLineCount = 1;
    r->menuHover = -1;
    r->activeScreen = ScreenGame;
    constructGameState(*r);
    EXPECT_EQ(r->activeScreen, ScreenHelpSplash);
    EXPECT_EQ(r->pendingPrompt, PromptNone);
    EXPECT_EQ(r->turns, 0u);
    EXPECT_EQ(r->rawLineCount, 0);
    EXPECT_TRUE(r->rawLines[0].empty());
    EXPECT_EQ(r->menuHover, 0);
    EXPECT_EQ(r->menuKind, MenuNone);
}

TEST_F(GameStateTest, TextLookupStaysInsideTheTable) {
    liveGame.text[5] = "A lamp.";
    liveGame.text[WorldTableSize - 1] = "last";
    // Ids 1023 and 1024 lie on either side of the table's end, and an unused id such as 6 reads
    // the same as one outside.
    const std::pair<int, const char*> cases[] = {
        {0, ""}, {-1, ""}, {1024, ""}, {5, "A lamp."}, {6, ""}, {1023, "last"}, {INT32_MIN, ""},
    };
    for (const auto& [id, expected] : cases)
        EXPECT_EQ(getTextById(id), expected) << id;

    setTextById(7, "seven");
    setTextById(1024, "dropped");
    setTextById(-1, "dropped");
    EXPECT_EQ(getTextById(7), "seven");
}

// Lower case or a trailing space makes a different name. An unknown name reads as 0, so a caller
// cannot tell it from a variable that holds 0.
TEST_F(GameStateTest, VariablesAreFoundByExactUpperCaseName) {
    addSymbol("CHARJUMP", 10);
    liveGame.flag[10] = 4;
    EXPECT_EQ(getVariable("CHARJUMP"), 4);
    EXPECT_EQ(getVariable("charjump"), 0);
    EXPECT_EQ(getVariable("CHARJUMP "), 0);
    EXPECT_EQ(getVariable("UNKNOWN"), 0);
}

TEST_F(GameStateTest, DuplicateNameReadsAndWritesTheFirstEntry) {
    addSymbol("LAMP", 20);
    addSymbol("LAMP", 21);
    setVariable("LAMP", 3);
    EXPECT_EQ(liveGame.flag[20], 3);
    EXPECT_EQ(liveGame.flag[21], 0);
    EXPECT_EQ(getVariable("LAMP"), 3);
}

TEST_F(GameStateTest, SettingAnUnknownOrOutOfRangeVariableChangesNothing) {
    addSymbol("BAD", 1024);
    addSymbol("NEG", -1);
    // The snapshot lets the loop below notice a stray write to any flag, not just to the slots
    // named here.
    auto before = std::make_unique<GameState>();
    copyGameState(*before, liveGame);
    setVariable("NOPE", 7);
    setVariable("BAD", 7);
    setVariable("NEG", 7);
    for (int i = 0; i < WorldTableSize; ++i)
        EXPECT_EQ(liveGame.flag[i], before->flag[i]) << i;
    EXPECT_EQ(getVariable("BAD"), 0);
}

// A negative value counts as set, and the answer is 1 rather than the value itself.
TEST_F(GameStateTest, IsVariableSetMeansNonZero) {
    addSymbol("MINUS", 1);
    addSymbol("ZERO", 2);
    liveGame.flag[1] = -1;
    EXPECT_EQ(isVariableSet("MINUS"), 1);
    EXPECT_EQ(isVariableSet("ZERO"), 0);
    EXPECT_EQ(isVariableSet("MISSING"), 0);
}

// The sign of nounItem is ignored: -5 and 5 both lead to itemRoom[5], which is 55. Item 1024 is
// outside the table and gives 0, as does INT32_MIN, whose absolute value does not fit in 32 bits.
TEST_F(GameStateTest, NounItemPlaceUsesTheAbsoluteItemNumber) {
    liveGame.itemRoom[1] = 11;
    liveGame.itemRoom[5] = 55;
    liveGame.nounItem[2] = -1;
    liveGame.nounItem[3] = -5;
    liveGame.nounItem[4] = 5;
    liveGame.nounItem[6] = 1024;
    liveGame.nounItem[7] = INT32_MIN;
    const std::pair<int, int32_t> cases[] = {
        {2, 11}, {3, 55}, {4, 55}, {6, 0}, {7, 0}, {-1, 0}, {1024, 0},
    };
    for (const auto& [noun, expected] : cases) {
        EXPECT_EQ(getNounItemRoom(noun), expected) << noun;
        EXPECT_EQ(itemRoomOfNounChecked(noun), expected) << noun;
    }
}

TEST_F(GameStateTest, CopySharesNothingWithItsSource) {
    auto source = std::make_unique<GameState>();
    auto destination = std::make_unique<GameState>();
    constructGameState(*source);
    constructGameState(*destination);
    source->rawLines[3] = "original";
    source->roomWall[9][4] = 12;
    source->glyphBits[100] = 0x81;
    source->turns = 42;
    copyGameState(*destination, *source);
    // The source is changed after the copy, so any storage still shared would show up in the
    // destination.
    source->rawLines[3] = "changed";
    source->roomWall[9][4] = 0;
    EXPECT_EQ(destination->rawLines[3], "original");
    EXPECT_EQ(destination->roomWall[9][4], 12);
    EXPECT_EQ(destination->glyphBits[100], 0x81);
    EXPECT_EQ(destination->turns, 42u);
    // Copying a record onto itself must keep its strings.
    copyGameState(*destination, *destination);
    EXPECT_EQ(destination->rawLines[3], "original");
}

// A destroyed record is not a fresh one: its strings are empty, but turns still reads 3.
TEST_F(GameStateTest, DestroyEmptiesStringsAndKeepsNumbers) {
    liveGame.text[1] = "t";
    liveGame.statusLine = "s";
    liveGame.rawLines[249] = "r";
    liveGame.turns = 3;
    destroyGameState(liveGame);
    EXPECT_TRUE(liveGame.text[1].empty());
    EXPECT_TRUE(liveGame.statusLine.empty());
    EXPECT_TRUE(liveGame.rawLines[249].empty());
    EXPECT_EQ(liveGame.turns, 3u);
}

} // namespace
