/*
 * Drives actTake, actDrop and actMove through a table of rule cases and compares both the printed
 * lines and the state left in liveGame. For each case checkRuleCase builds the world anew, then
 * runs setup, routine and check in that order, so a setup can override what the build placed.
 * Rules that need two runs on one world stand as plain tests after the table.
 */
#include "adventure/actions_taking.h"
#include "unit/adventure/rule_case_runner.h"

namespace {

using namespace testworld;

int32_t place(int item) {
    return liveGame.itemRoom[item];
}

// A row holds name, setup, routine, room, noun, expected lines and check. Setup and check are
// plain function pointers, so the lambdas cannot capture and reach the world through liveGame. The
// noun is a noun id, not an item id: noun 19 stands for item 12 and noun 20 for item 11. Items
// that no setup places lie in room 44, Elsewhere.
const RuleCase takingCases[] = {
    {"TAKE without a noun",
     none,
     actTake,
     3,
     0,
     {"T1"},
     [] { return getVariable("BAREJUMP") == 1; }},
    {"TAKE of a noun naming no item", none, actTake, 3, 12, {"T3"}, holds},
    {"TAKE of a noun naming an item past the table", none, actTake, 3, 35, {"T3"}, holds},
    {"TAKE of a negative item below -1", none, actTake, 3, 34, {"T3"}, holds},
    {"TAKE of an item in the room",
     [] { liveGame.itemRoom[9] = 3; },
     actTake,
     3,
     9,
     {"T48"},
     [] { return place(9) == ItemCarried; }},
    {"TAKE of a carried item",
     [] { liveGame.itemRoom[9] = ItemCarried; },
     actTake,
     3,
     9,
     {"T4"},
     holds},
    {"TAKE of an item elsewhere",
     none,
     actTake,
     3,
     9,
     {"T133"},
     [] { return place(9) == Elsewhere; }},
    {"TAKE of a gone item",
     [] { liveGame.itemRoom[9] = ItemGone; },
     actTake,
     3,
     9,
     {"T133"},
     holds},
    {"TAKE of a treasure",
     [] {
         liveGame.itemRoom[5] = 3;
         // Starting at 2 shows that taking a treasure adds one to the tally instead of setting it.
         setVariable("GAMETALLY", 2);
     },
     actTake,
     3,
     5,
     {"T17"},
     [] {
         return place(5) == ItemCarried && getVariable("GAMETALLY") == 3 &&
                getVariable("BAREJUMP") == 0;
     }},
    {"TAKE of a carried treasure",
     [] { liveGame.itemRoom[5] = ItemCarried; },
     actTake,
     3,
     5,
     {"T4"},
     [] { return getVariable("GAMETALLY") == 0; }},
    {"TAKE of noun 2 finds item 20",
     [] {
         liveGame.itemRoom[2] = 3;
         // Item 20 must be gone for the find to happen; it then lands in room 0, not in the
         // player's room 3.
         liveGame.itemRoom[20] = ItemGone;
     },
     actTake,
     3,
     2,
     {"T18"},
     [] { return place(2) == ItemCarried && place(20) == 0; }},
    {"TAKE of noun 2 once item 20 is found",
     [] { liveGame.itemRoom[2] = 3; },
     actTake,
     3,
     2,
     {"T48"},
     [] { return place(2) == ItemCarried && place(20) == Elsewhere; }},
    {"TAKE of noun 10 reveals item 16",
     [] {
         liveGame.itemRoom[10] = 6;
         // This TAKE leaves item 10 in room 6, puts item 16 beside it and prints the room with
         // both.
         liveGame.itemRoom[16] = ItemGone;
     },
     actTake,
     6,
     10,
     {"T21", roomLine(6), itemLine(10), itemLine(16)},
     [] { return place(10) == 6 && place(16) == 6; }},

    {"DROP without a noun",
     [] { liveGame.itemRoom[1] = ItemCarried; },
     actDrop,
     3,
     0,
     {"T63"},
     holds},
    {"DROP of a noun naming no item",
     [] { liveGame.itemRoom[1] = ItemCarried; },
     actDrop,
     3,
     12,
     {"T63"},
     [] { return place(1) == ItemCarried; }},
    {"DROP of a noun id past the table", none, actDrop, 3, 4000, {"T63"}, holds},
    {"DROP of an item not carried",
     [] { liveGame.itemRoom[9] = 3; },
     actDrop,
     3,
     9,
     {"T63"},
     holds},
    {"DROP of a treasure",
     [] { liveGame.itemRoom[5] = ItemCarried; },
     actDrop,
     3,
     5,
     {"T64"},
     [] { return place(5) == ItemCarried; }},
    {"DROP in an ordinary room",
     [] { liveGame.itemRoom[9] = ItemCarried; },
     actDrop,
     3,
     9,
     {"T48"},
     [] { return place(9) == 3; }},
    {"DROP of noun 19 in room 19",
     [] { liveGame.itemRoom[12] = ItemCarried; },
     actDrop,
     19,
     19,
     {"T65"},
     [] { return place(12) == ItemGone && liveGame.roomWall[21][3] == 22; }},
    {"DROP of noun 20 in room 22",
     [] { liveGame.itemRoom[11] = ItemCarried; },
     actDrop,
     22,
     20,
     {"T66", "T67"},
     [] {
         // The build gave room 22 text 422 and item 24 text 474; the drop replaces them with 68
         // and 69.
         return place(11) == ItemGone && getVariable("GOODLUCK") == 1 &&
                liveGame.roomDesc[22] == 68 && liveGame.itemDesc[24] == 69;
     }},

    {"MOVE without a noun", none, actMove, 3, 0, {"T1"}, holds},
    {"MOVE of the boulder in room 5",
     none,
     actMove,
     5,
     13,
     {"T20", roomLine(5), "T110"},
     [] { return getVariable("FOUNDVAULT") == 1; }},
    {"MOVE of the boulder once the vault is open",
     [] { liveGame.roomWall[5][3] = 46; },
     actMove,
     5,
     13,
     {"T5"},
     holds},
    {"MOVE of a noun naming no item", none, actMove, 3, 12, {"T5"}, holds},
    {"MOVE of an item elsewhere", none, actMove, 3, 9, {"T133"}, holds},
    {"MOVE of noun 2 finds item 20 as TAKE does",
     [] {
         liveGame.itemRoom[2] = 3;
         liveGame.itemRoom[20] = ItemGone;
     },
     actMove,
     3,
     2,
     {"T18"},
     [] { return place(2) == ItemCarried && place(20) == 0; }},
    {"MOVE of carried noun 2 before item 20 is found",
     [] {
         liveGame.itemRoom[2] = ItemCarried;
         // Item 20 is still to be found, yet the reply is T4: being carried is decided before the
         // find.
         liveGame.itemRoom[20] = ItemGone;
     },
     actMove,
     3,
     2,
     {"T4"},
     [] { return place(20) == ItemGone; }},
    {"MOVE of noun 10 reveals item 16",
     [] {
         liveGame.itemRoom[10] = ItemCarried;
         // Item 16 appears in room 6 although the player stands in room 3, so no item line follows
         // the room line.
         liveGame.itemRoom[16] = ItemGone;
     },
     actMove,
     3,
     10,
     {"T21", roomLine(3)},
     [] { return place(16) == 6; }},
    {"MOVE of an item at hand without a rule",
     [] { liveGame.itemRoom[9] = 3; },
     actMove,
     3,
     9,
     {"T19"},
     [] { return place(9) == 3; }},
};

class TakingRules : public ActionRuleTest {};
TEST_P(TakingRules, Apply) {
    checkRuleCase(GetParam());
}
INSTANTIATE_TEST_SUITE_P(Cases, TakingRules, testing::ValuesIn(takingCases));

TEST(TakingRules, RevealedItemIsTakenNextTime) {
    build();
    liveGame.itemRoom[10] = 6;
    liveGame.itemRoom[16] = ItemGone;
    // The first TAKE only reveals item 16. It is then no longer gone, so the second TAKE picks up
    // item 10 in the ordinary way.
    run(actTake, 6, 10);
    EXPECT_EQ(run(actTake, 6, 10), std::vector<std::string>{"T48"});
    EXPECT_EQ(liveGame.itemRoom[10], ItemCarried);
}

TEST(TakingRules, BoulderRevealsTheVaultUntilItOpens) {
    build();
    run(actMove, 5, 13);
    // FOUNDVAULT is already 1 here and the reply is still T20: the change to T5 hangs on the exit
    // roomWall[5][3], not on that variable.
    EXPECT_EQ(run(actMove, 5, 13).front(), "T20");
}

} // namespace
