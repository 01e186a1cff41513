/*
 * Solves and fails the puzzles through OPEN, READ, POUR, FILL, UNLOCK, TURN, FIX and SAY. Progress
 * is kept in named variables and in itemRoom, which holds a room number or a special place such as
 * ItemCarried, ItemGone or ItemSubmerged. The rows therefore check these after the run as well as
 * the printed lines. Many puzzles come as a series that differs in one setting at a time, which
 * shows the condition that decides each reply. The last two tests run a routine twice in one world
 * to check the state it leaves for itself.
 */
#include "adventure/actions_puzzles.h"
#include "unit/adventure/rule_case_runner.h"

namespace {

using namespace testworld;

// The result is a room number or one of the special places, so a check can tell an item lying in a
// room from one that is carried or gone.
int32_t place(int item) {
    return liveGame.itemRoom[item];
}
// Answers only whether the variable is set. Rows that care about the exact number, such as
// FULLPOOL after TURN, read it with getVariable instead.
bool set(const char* name) {
    return isVariableSet(name) != 0;
}

// The reveal needs both the variable and item 24 in room 21. Once made, it leaves item 24 gone,
// and that is how a second OPEN knows to answer T35 instead.
void goodLuck() {
    setVariable("GOODLUCK", 1);
    liveGame.itemRoom[24] = 21;
}

// Replies depend on the room as well as the noun: OPEN of the unfound vault gives T32 in room 5
// and T133 elsewhere. A joined string is one printed line, so T75GEMT76 is T75, the matched noun
// and T76.
const RuleCase puzzleCases[] = {
    {"OPEN without a noun", none, actOpen, 3, 0, {"T1"}, holds},
    {"OPEN of the valve", none, actOpen, 26, 7, {"T24"}, holds},
    {"OPEN of the locked door", none, actOpen, 0, 12, {"T25"}, holds},
    {"OPEN of the unlocked door",
     [] { setVariable("DOORUNLOCKED", 1); },
     actOpen,
     0,
     12,
     {"T26"},
     holds},
    {"OPEN of the door elsewhere", none, actOpen, 3, 12, {"T34"}, holds},
    {"OPEN of the hatch after item 16 is revealed",
     [] { liveGame.itemRoom[16] = 6; },
     actOpen,
     30,
     6,
     {"T27", roomLine(47)},
     [] { return getVariable("CHARJUMP") == 47; }},
    {"OPEN of the hatch before",
     none,
     actOpen,
     6,
     6,
     {"T34"},
     [] { return getVariable("CHARJUMP") == 6; }},
    {"OPEN of noun 13 with item 26 here",
     [] { liveGame.itemRoom[26] = 3; },
     actOpen,
     3,
     13,
     {"T28"},
     holds},
    {"OPEN of noun 13 without it", none, actOpen, 3, 13, {"T133"}, holds},
    {"OPEN of the chest at hand",
     [] { liveGame.itemRoom[22] = ItemCarried; },
     actOpen,
     3,
     22,
     {"T29", "T30"},
     holds},
    {"OPEN of the chest elsewhere", none, actOpen, 3, 22, {"T133"}, holds},
    {"OPEN of the vault unfound elsewhere", none, actOpen, 3, 27, {"T133"}, holds},
    {"OPEN of the vault unfound in room 5", none, actOpen, 5, 27, {"T32"}, holds},
    {"OPEN of the opened vault from afar",
     [] {
         // With both set, the reply is T31 even from room 9, so the opened vault is not tied to
         // its own room.
         setVariable("FOUNDVAULT", 1);
         setVariable("VAULTOPEN", 1);
     },
     actOpen,
     9,
     27,
     {"T31"},
     holds},
    {"OPEN of noun 16", none, actOpen, 3, 16, {"T33"}, holds},
    {"OPEN of noun 21", none, actOpen, 3, 21, {"T133"}, holds},
    {"OPEN: the good-luck reveal",
     goodLuck,
     actOpen,
     21,
     9,
     {"T36", roomLine(21), itemLine(17), itemLine(19), itemLine(25)},
     [] { return place(17) == 21 && place(19) == 21 && place(25) == 21 && place(24) == ItemGone; }},
    {"OPEN: the good-luck reveal once made",
     [] {
         // GOODLUCK is still set as for the reveal, so the missing item 24 alone makes the
         // difference.
         setVariable("GOODLUCK", 1);
         liveGame.itemRoom[24] = ItemGone;
     },
     actOpen,
     21,
     9,
     {"T35"},
     holds},

    {"READ without a noun", none, actRead, 3, 0, {"T1"}, holds},
    {"READ of the note elsewhere",
     none,
     actRead,
     3,
     3,
     {"T133"},
     [] { return !set("FOUNDCOMBO"); }},
    {"READ of the carried note",
     [] { liveGame.itemRoom[3] = ItemCarried; },
     actRead,
     3,
     3,
     {"T39", "T40"},
     [] { return set("FOUNDCOMBO"); }},
    {"READ of the sign anywhere", none, actRead, 40, 11, {"T38"}, holds},
    {"READ of another noun naming no item", none, actRead, 40, 12, {"T37"}, holds},
    {"READ of an item at hand without words",
     [] { liveGame.itemRoom[9] = 3; },
     actRead,
     3,
     9,
     {"T37"},
     holds},

    {"POUR without a noun", none, actPour, 3, 0, {"T10"}, holds},
    {"POUR without the bucket",
     [] { setVariable("BUCKETFULL", 1); },
     actPour,
     3,
     4,
     {"T133"},
     holds},
    {"POUR of the empty bucket",
     [] { liveGame.itemRoom[1] = ItemCarried; },
     actPour,
     3,
     4,
     {"T81"},
     holds},
    {"POUR in room 19",
     [] {
         // Room 19 is one of the places where the bucket can be filled. Pouring there answers T48
         // and must leave the bucket full.
         liveGame.itemRoom[1] = ItemCarried;
         setVariable("BUCKETFULL", 1);
     },
     actPour,
     19,
     4,
     {"T48"},
     [] { return set("BUCKETFULL"); }},
    {"POUR on the fire",
     [] {
         // Pouring here clears both variables before the room is shown again, which is why the
         // room's text ends with T109, the line LOOK gives for the wall put out.
         liveGame.itemRoom[1] = ItemCarried;
         setVariable("BUCKETFULL", 1);
     },
     actPour,
     10,
     4,
     {"T83", roomLine(10), "T109"},
     [] { return !set("BUCKETFULL") && !set("WALLFIRE"); }},
    {"POUR elsewhere",
     [] {
         // The bucket lies in the room instead of being carried, and that is enough to pour. It
         // ends up empty although nothing was put out.
         liveGame.itemRoom[1] = 3;
         setVariable("BUCKETFULL", 1);
     },
     actPour,
     3,
     4,
     {"T82"},
     [] { return !set("BUCKETFULL"); }},

    {"FILL without a noun", none, actFill, 19, 0, {"T1"}, holds},
    {"FILL of a noun naming no item", none, actFill, 19, 12, {"T84"}, holds},
    {"FILL without the bucket", none, actFill, 19, 4, {"T133"}, holds},
    {"FILL of another item at hand",
     [] { liveGame.itemRoom[9] = 19; },
     actFill,
     19,
     9,
     {"T84"},
     holds},
    {"FILL in room 19",
     [] { liveGame.itemRoom[1] = ItemCarried; },
     actFill,
     19,
     4,
     {"T88"},
     [] { return set("BUCKETFULL"); }},
    {"FILL in room 23",
     [] { liveGame.itemRoom[1] = 23; },
     actFill,
     23,
     4,
     {"T88"},
     [] { return set("BUCKETFULL"); }},
    {"FILL of the full bucket",
     [] {
         // The place would allow filling, so only the full bucket can cause the T85 reply.
         liveGame.itemRoom[1] = ItemCarried;
         setVariable("BUCKETFULL", 1);
     },
     actFill,
     19,
     4,
     {"T85"},
     holds},
    {"FILL at the full pool",
     [] {
         // Even the full pool does not fill the bucket, which must stay empty; rooms 19 and 23 do.
         liveGame.itemRoom[1] = ItemCarried;
         setVariable("FULLPOOL", 1);
     },
     actFill,
     25,
     4,
     {"T86"},
     [] { return !set("BUCKETFULL"); }},
    {"FILL at the drained pool",
     [] { liveGame.itemRoom[1] = ItemCarried; },
     actFill,
     25,
     4,
     {"T87"},
     holds},

    {"UNLOCK without a noun", none, actUnlock, 0, 0, {"T1"}, holds},
    {"UNLOCK of a wrong noun", none, actUnlock, 0, 9, {"T89"}, holds},
    {"UNLOCK away from door and vault", none, actUnlock, 7, 12, {"T133"}, holds},
    {"UNLOCK of the door without the key",
     none,
     actUnlock,
     0,
     12,
     {"T92"},
     [] { return !set("DOORUNLOCKED"); }},
    {"UNLOCK of the door with the key",
     [] { liveGame.itemRoom[20] = ItemCarried; },
     actUnlock,
     0,
     12,
     {"T93", roomLine(0), "T112"},
     [] { return set("DOORUNLOCKED"); }},
    {"UNLOCK of the unlocked door",
     [] { setVariable("DOORUNLOCKED", 1); },
     actUnlock,
     0,
     12,
     {"T91"},
     holds},
    {"UNLOCK of the vault unfound", none, actUnlock, 5, 27, {"T133"}, holds},
    {"UNLOCK of the vault without the combination",
     [] { setVariable("FOUNDVAULT", 1); },
     actUnlock,
     5,
     27,
     {"T95"},
     [] { return !set("VAULTOPEN"); }},
    {"UNLOCK of the vault",
     [] {
         // Both variables are needed, and READ of the note is what sets FOUNDCOMBO. The new exit
         // east to room 46 has to be in place before the room is shown again, because T141T297
         // already lists it.
         setVariable("FOUNDVAULT", 1);
         setVariable("FOUNDCOMBO", 1);
     },
     actUnlock,
     5,
     27,
     {"T96", "T97", roomLine(5), "T110", "T111", "T141T297"},
     [] { return set("VAULTOPEN") && liveGame.roomWall[5][3] == 46; }},
    {"UNLOCK of the open vault",
     [] { setVariable("VAULTOPEN", 1); },
     actUnlock,
     5,
     27,
     {"T94"},
     holds},
    {"UNLOCK of the vault at the door", none, actUnlock, 0, 27, {"T90"}, holds},
    {"UNLOCK of the door in room 6", none, actUnlock, 6, 12, {"T90"}, holds},

    {"TURN without a noun", none, actTurn, 26, 0, {"T8"}, holds},
    {"TURN of the valve elsewhere", none, actTurn, 3, 7, {"T133"}, holds},
    {"TURN fills the pool over item 7",
     [] { liveGame.itemRoom[7] = 25; },
     actTurn,
     26,
     7,
     {"T140"},
     [] { return getVariable("FULLPOOL") == 1 && place(7) == ItemSubmerged; }},
    {"TURN drains the pool off item 7",
     [] {
         // Draining is the reverse of filling: item 7 comes back from ItemSubmerged to room 25.
         // Only an item at the pool takes part, so a carried item 7 stays with the player when the
         // valve is turned.
         liveGame.itemRoom[7] = ItemSubmerged;
         setVariable("FULLPOOL", 1);
     },
     actTurn,
     26,
     7,
     {"T140"},
     [] { return getVariable("FULLPOOL") == 0 && place(7) == 25; }},
    {"TURN leaves a carried item 7 alone",
     [] { liveGame.itemRoom[7] = ItemCarried; },
     actTurn,
     26,
     7,
     {"T140"},
     [] { return place(7) == ItemCarried; }},
    {"TURN flips the stored value as a number",
     [] { setVariable("FULLPOOL", 5); },
     actTurn,
     26,
     7,
     {"T140"},
     [] { return getVariable("FULLPOOL") == -4; }},

    {"FIX without a noun", none, actFix, 3, 0, {"T1"}, holds},
    {"FIX of the valve", none, actFix, 3, 7, {"T13"}, holds},
    {"FIX of another noun", none, actFix, 3, 9, {"T10"}, holds},
    {"FIX with the handle elsewhere", none, actFix, 3, 17, {"T133"}, holds},
    {"FIX once item 14 is gone",
     [] {
         // The handle is carried as for a good repair, so item 14 being gone is what gives T11.
         liveGame.itemRoom[17] = ItemCarried;
         liveGame.itemRoom[14] = ItemGone;
     },
     actFix,
     3,
     17,
     {"T11"},
     holds},
    {"FIX with the handle lying here",
     [] { liveGame.itemRoom[17] = 3; },
     actFix,
     3,
     17,
     {"T12"},
     holds},
    {"FIX makes item 27",
     [] {
         // Both parts must be carried. With the handle merely lying in the room the reply is T12.
         liveGame.itemRoom[17] = ItemCarried;
         liveGame.itemRoom[14] = ItemCarried;
     },
     actFix,
     3,
     17,
     {"T132"},
     [] {
         // Item 14 is used up and item 17 goes to place 0. Noun 17 now names item 27, so the word
         // that meant the part reaches the finished thing from here on.
         return place(27) == ItemCarried && place(14) == ItemGone && place(17) == 0 &&
                liveGame.nounItem[17] == 27;
     }},

    {"SAY without a noun", none, actSay, 4, 0, {"T70"}, holds},
    {"SAY the charm to the snake",
     none,
     actSay,
     4,
     14,
     {"T78"},
     [] { return set("SNAKECHARMED") && place(3) == 4 && place(2) == ItemGone; }},
    {"SAY the charm again", [] { setVariable("SNAKECHARMED", 1); }, actSay, 4, 14, {"T77"}, holds},
    {"SAY the charm elsewhere", none, actSay, 3, 14, {"T77"}, [] { return !set("SNAKECHARMED"); }},
    {"SAY the portal word",
     none,
     actSay,
     8,
     15,
     {"T79"},
     [] { return liveGame.roomWall[8][1] == 17 && place(18) == 8 && set("PORTALOPEN"); }},
    {"SAY the portal word again",
     [] {
         // The first use of the word puts item 18 in room 8 and opens the exit north to 17. Said
         // again, it must not pull the item out of the player's hands.
         setVariable("PORTALOPEN", 1);
         liveGame.itemRoom[18] = ItemCarried;
     },
     actSay,
     8,
     15,
     {"T77"},
     [] { return place(18) == ItemCarried; }},
    {"SAY a noun above 28", none, actSay, 3, 29, {"T80"}, holds},
    {"SAY an ordinary noun",
     [] { liveGame.matchedNoun = "GEM"; },
     actSay,
     3,
     5,
     {"T75GEMT76", "T77"},
     holds},
};

class PuzzleRules : public ActionRuleTest {};
TEST_P(PuzzleRules, Apply) {
    checkRuleCase(GetParam());
}
// Each row becomes a test of its own, numbered from 0 in table order, so a row inserted in the
// middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Cases, PuzzleRules, testing::ValuesIn(puzzleCases));

// The second run starts from what the first left: noun 17 names the carried item 27 and item 14 is
// gone. This catches a repair that could be made twice.
TEST(PuzzleRules, SecondFixFindsTheRepairDone) {
    build();
    liveGame.itemRoom[17] = ItemCarried;
    liveGame.itemRoom[14] = ItemCarried;
    // The lines of this first run are ignored here, since the table checks them.
    run(actFix, 3, 17);
    EXPECT_EQ(run(actFix, 3, 17), std::vector<std::string>{"T11"});
}

// TURN stores 1 minus the old value, so 0 becomes 1 and then 0 again. By the same rule the 5 in
// the table becomes -4, which a plain on and off switch would not give.
TEST(PuzzleRules, ValveTurnedTwiceRestoresThePool) {
    build();
    run(actTurn, 26, 7);
    run(actTurn, 26, 7);
    EXPECT_EQ(getVariable("FULLPOOL"), 0);
}

} // namespace
