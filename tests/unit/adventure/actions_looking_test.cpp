/*
 * Runs LOOK, INVENTORY and INSPECT against a table of small worlds and compares the lines they
 * print. A row gives its name, a setup that changes the built world, the routine, the room, the
 * noun, the expected lines and a last check on the state. The setup needs to name just what
 * differs from the built world, with none where nothing does, and holds stands where the printed
 * lines are all that matters.
 */
#include "adventure/actions_looking.h"
#include "unit/adventure/rule_case_runner.h"

namespace {

using namespace testworld;

// The expected lines are worked out while this table is initialised, before a setup has run, so
// they cannot reflect changes a setup makes. An empty list means that the routine prints nothing,
// as for rooms -1 and 1024.
const RuleCase lookingCases[] = {
    {"LOOK in a room outside the table", none, actLook, -1, 0, {}, holds},
    {"LOOK past the last room", none, actLook, 1024, 0, {}, holds},
    {"LOOK in a bare room", none, actLook, 3, 0, {roomLine(3)}, holds},
    {"LOOK lists exits north to west",
     [] {
         // Exits are indexed 1 north, 2 south, 3 east and 4 west. North prints T295 and east T297,
         // joined after T141 into one line.
         liveGame.roomWall[3][3] = 9;
         liveGame.roomWall[3][1] = 2;
     },
     actLook,
     3,
     0,
     {roomLine(3), "T141T295T297"},
     holds},
    {"LOOK skips exits outside the room table",
     [] {
         // Room 1024 is the first one past the table and -5 lies before it. With no valid exit
         // left, the whole T141 line is dropped.
         liveGame.roomWall[3][2] = 1024;
         liveGame.roomWall[3][4] = -5;
     },
     actLook,
     3,
     0,
     {roomLine(3)},
     holds},
    {"LOOK lists items in id order with the full bucket's note",
     [] {
         // Item 1 comes out before item 28, and the T42 note follows its own item instead of
         // ending the list. Item 2 is carried, so LOOK leaves it out.
         liveGame.itemRoom[28] = 3;
         liveGame.itemRoom[1] = 3;
         liveGame.itemRoom[2] = ItemCarried;
         setVariable("BUCKETFULL", 1);
     },
     actLook,
     3,
     0,
     {roomLine(3), itemLine(1), "T42", itemLine(28)},
     holds},
    {"LOOK leaves out the carried full bucket",
     [] {
         liveGame.itemRoom[1] = ItemCarried;
         setVariable("BUCKETFULL", 1);
     },
     actLook,
     3,
     0,
     {roomLine(3)},
     holds},
    {"LOOK at the burning wall", none, actLook, 10, 0, {roomLine(10), "T104", "T105"}, holds},
    {"LOOK at the wall put out",
     [] { setVariable("WALLFIRE", 0); },
     actLook,
     10,
     0,
     {roomLine(10), "T109"},
     holds},
    {"LOOK at the full pool",
     [] {
         setVariable("FULLPOOL", 1);
         // Item 7 is kept out of room 25 so that no item line joins the pool's line.
         liveGame.itemRoom[7] = 48;
     },
     actLook,
     25,
     0,
     {roomLine(25), "T102"},
     holds},
    {"LOOK at the drained pool",
     [] { liveGame.itemRoom[7] = 48; },
     actLook,
     25,
     0,
     {roomLine(25), "T103"},
     holds},
    {"LOOK in rooms 16, 26, 23", none, actLook, 16, 0, {roomLine(16), "T106"}, holds},
    {"LOOK in room 26", none, actLook, 26, 0, {roomLine(26), "T107"}, holds},
    {"LOOK in room 23", none, actLook, 23, 0, {roomLine(23), "T108"}, holds},
    {"LOOK at the found and opened vault",
     [] {
         setVariable("FOUNDVAULT", 1);
         setVariable("VAULTOPEN", 1);
     },
     actLook,
     5,
     0,
     {roomLine(5), "T110", "T111"},
     holds},
    {"LOOK at the unlocked door",
     [] { setVariable("DOORUNLOCKED", 1); },
     actLook,
     0,
     0,
     {roomLine(0), "T112"},
     holds},

    {"INVENTORY of item 28 only",
     [] { liveGame.itemRoom[28] = ItemCarried; },
     actInventory,
     3,
     0,
     {"T41", "T44"},
     holds},
    {"INVENTORY with notes",
     [] {
         // The items come out as 1, 3 and 14, each note right behind its item. Item 2 lies in the
         // player's room but is not carried, so it is left out.
         liveGame.itemRoom[14] = ItemCarried;
         liveGame.itemRoom[3] = ItemCarried;
         liveGame.itemRoom[1] = ItemCarried;
         liveGame.itemRoom[2] = 3;
         setVariable("BUCKETFULL", 1);
     },
     actInventory,
     3,
     0,
     {"T41", "I1", "T42", "I3", "I14", "T43"},
     holds},

    {"INSPECT without a noun", none, actInspect, 3, 0, {"T45", "T46"}, holds},
    {"INSPECT of a noun naming no item", none, actInspect, 3, 12, {"T45", "T46"}, holds},
    {"INSPECT of an item out of reach", none, actInspect, 3, 9, {"T45", "T46"}, holds},
    {"INSPECT of a carried item with its note",
     [] { liveGame.itemRoom[14] = ItemCarried; },
     actInspect,
     3,
     23,
     {"T45", "I14", "T43"},
     holds},
    {"INSPECT of the full bucket in the room",
     [] {
         // Noun and item numbers differ: noun 4 names item 1. An item lying in the room is within
         // reach just like a carried one.
         liveGame.itemRoom[1] = 3;
         setVariable("BUCKETFULL", 1);
     },
     actInspect,
     3,
     4,
     {"T45", "I1", "T42"},
     holds},
    {"INSPECT of carried item 28",
     [] {
         // Noun 11 is pointed at item 28 to reach it at all. INSPECT answers as if nothing were
         // there and INVENTORY does not list it, although LOOK does when it lies in the room.
         liveGame.nounItem[11] = 28;
         liveGame.itemRoom[28] = ItemCarried;
     },
     actInspect,
     3,
     11,
     {"T45", "T46"},
     holds},
    {"INSPECT of nouns and items outside the tables",
     none,
     actInspect,
     3,
     35,
     {"T45", "T46"},
     holds},
    {"INSPECT of a noun id outside the table", none, actInspect, 3, 5000, {"T45", "T46"}, holds},
};

class LookingRules : public ActionRuleTest {};
TEST_P(LookingRules, Apply) {
    checkRuleCase(GetParam());
}
INSTANTIATE_TEST_SUITE_P(Cases, LookingRules, testing::ValuesIn(lookingCases));

} // namespace
