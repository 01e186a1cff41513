/*
 * Moves the player with the four directions, GO, SWIM and JUMP and checks both the printed lines
 * and where the player ends up. Variable CHARJUMP holds the current room and
 * roomWall[room][direction] the room behind an exit, so a setup opens a way by writing one number
 * there. Doors, fire, snake and pool are guards that can stop a move or end the game. The plain
 * tests at the end call several routines in one world, because they check what carries over from
 * one command to the next.
 */
#include "adventure/actions_movement.h"
#include "unit/adventure/rule_case_runner.h"

namespace {

using namespace testworld;

// A refused move must leave the room number as it was, so rows for blocked ways check their
// starting room with this too.
bool at(int room) {
    return getVariable("CHARJUMP") == room;
}
// The escape also sets ended to 1, so ESCAPED must be clear for the end to count as a death.
bool dead() {
    return liveGame.ended == 1 && !isVariableSet("ESCAPED");
}

// The first two lines hold a number between two texts: T71, 0, T72 and T73, 0, T74, both 0 because
// these games end without points. This must be initialised before movementCases, whose rows copy
// it; within one file the order of definition guarantees that, but across files nothing would.
const std::vector<std::string> deathTally = {"T710T72", "T730T74", "T52", "T53",
                                             "T54",     "T55",     "T62"};

// The first list is taken by value and extended, so deathTally stays unchanged for the next row.
// With T117 in front of the seven tally lines the result has eight.
std::vector<std::string> then(std::vector<std::string> lines,
                              const std::vector<std::string>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// Numbers after the routine are room and noun, so actGo, 48, 8 means GO with noun 8 in room 48. GO
// with noun 18 needs item 9 to get from room 2 to 27, but not to come back.
const RuleCase movementCases[] = {
    {"NORTH at the locked door",
     [] { liveGame.roomWall[0][1] = 1; },
     actNorth,
     0,
     0,
     {"T115"},
     [] { return at(0); }},
    {"NORTH through the unlocked door without an exit",
     [] { setVariable("DOORUNLOCKED", 1); },
     actNorth,
     0,
     0,
     {"T134"},
     [] { return at(0); }},
    {"NORTH through the unlocked door",
     [] {
         // Both settings are needed: with the exit alone the door answers T115, and with the door
         // unlocked alone there is no way and the reply is T134.
         setVariable("DOORUNLOCKED", 1);
         liveGame.roomWall[0][1] = 1;
     },
     actNorth,
     0,
     0,
     {"T116", roomLine(1)},
     [] { return at(1); }},
    {"NORTH along an ordinary exit",
     [] { liveGame.roomWall[3][1] = 7; },
     actNorth,
     3,
     0,
     {roomLine(7)},
     [] { return at(7); }},
    {"NORTH from a room outside the table",
     none,
     actNorth,
     5000,
     0,
     {"T134"},
     [] { return at(5000); }},
    {"NORTH along an exit past the room table",
     [] { liveGame.roomWall[3][1] = 4000; },
     actNorth,
     3,
     0,
     {"T134"},
     [] { return at(3); }},
    {"WEST without an exit", none, actWest, 3, 0, {"T134"}, [] { return at(3); }},
    {"SOUTH without an exit", none, actSouth, 3, 0, {"T134"}, [] { return at(3); }},
    {"EAST along an exit",
     [] { liveGame.roomWall[3][3] = 9; },
     actEast,
     3,
     0,
     {roomLine(9)},
     [] { return at(9); }},
    {"WEST past the fire is an ordinary move",
     [] { liveGame.roomWall[10][4] = 11; },
     actWest,
     10,
     0,
     {roomLine(11)},
     [] { return at(11); }},
    {"SOUTH into the fire", [] { liveGame.roomWall[10][2] = 11; }, actSouth, 10, 0,
     then({"T117"}, deathTally), dead},
    {"EAST past the put-out fire",
     [] {
         // The exit is the same kind as in the fatal row before, so with the fire out the player
         // must arrive alive. West of room 10 is not guarded even while the wall burns.
         setVariable("WALLFIRE", 0);
         liveGame.roomWall[10][3] = 11;
     },
     actEast,
     10,
     0,
     {roomLine(11)},
     [] { return at(11) && !liveGame.ended; }},
    {"SOUTH past the snake: the warning",
     [] { liveGame.roomWall[4][2] = 11; },
     actSouth,
     4,
     0,
     {"T118"},
     [] { return at(4) && getVariable("PS") == 1 && !liveGame.ended; }},
    {"EAST past the snake after the warning", [] { setVariable("PS", 1); }, actEast, 4, 0,
     then({"T119", "T120"}, deathTally), dead},
    {"SOUTH past the charmed snake",
     [] {
         // The warning already given would make this step fatal, so arriving in room 11 shows that
         // the charm is what counts.
         setVariable("PS", 1);
         setVariable("SNAKECHARMED", 1);
         liveGame.roomWall[4][2] = 11;
     },
     actSouth,
     4,
     0,
     {roomLine(11)},
     [] { return at(11); }},

    {"GO to no place", none, actGo, 48, 0, {"T1"}, [] { return getVariable("ERRMSG") == 2; }},
    {"GO to a thing that is no place", none, actGo, 48, 4, {"T1"}, [] { return at(48); }},
    {"GO noun 8 away from room 48", none, actGo, 3, 8, {"T133"}, [] { return at(3); }},
    {"GO noun 8", none, actGo, 48, 8, {roomLine(25)}, [] { return at(25); }},
    {"GO noun 28 into the full pool",
     [] { setVariable("FULLPOOL", 1); },
     actGo,
     25,
     28,
     {"T102"},
     [] { return at(25); }},
    {"GO noun 28 through the drained pool",
     none,
     actGo,
     25,
     28,
     {roomLine(48)},
     [] { return at(48); }},
    {"GO noun 28 away from the pool", none, actGo, 48, 28, {"T133"}, [] { return at(48); }},
    {"GO noun 18 without item 9", none, actGo, 2, 18, {"T113"}, [] { return at(2); }},
    {"GO noun 18 with item 9",
     [] { liveGame.itemRoom[9] = ItemCarried; },
     actGo,
     2,
     18,
     {"T114", roomLine(27)},
     [] { return at(27); }},
    {"GO noun 18 back from room 27", none, actGo, 27, 18, {roomLine(2)}, [] { return at(2); }},
    {"GO noun 18 elsewhere", none, actGo, 3, 18, {"T133"}, [] { return at(3); }},

    {"SWIM in room 19", none, actSwim, 19, 0, {"T16"}, holds},
    {"SWIM in the full pool", [] { setVariable("FULLPOOL", 1); }, actSwim, 25, 0, {"T14"}, holds},
    {"SWIM in the drained pool", none, actSwim, 25, 0, {"T15"}, holds},
    {"SWIM elsewhere", none, actSwim, 3, 0, {"T9"}, holds},

    {"JUMP elsewhere", none, actJump, 3, 0, {"T125"}, [] { return at(3) && !liveGame.ended; }},
    {"JUMP from room 27 the first time",
     none,
     actJump,
     27,
     0,
     {"T123", "T130", roomLine(2)},
     [] { return at(2) && getVariable("JUMPMADE") == 1; }},
    {"JUMP from room 27 again", [] { setVariable("JUMPMADE", 1); }, actJump, 27, 0,
     then({"T123", "T131", "T120"}, deathTally), dead},
    {"JUMP in room 29 with both items 14 and 27",
     [] {
         // Item 27 alone would bring the escape from room 29. Carrying item 14 as well overrules
         // it, and the jump kills.
         liveGame.itemRoom[14] = ItemCarried;
         liveGame.itemRoom[27] = ItemCarried;
     },
     actJump, 29, 0, then({"T123", "T126", "T124", "T120"}, deathTally), dead},
    {"JUMP in room 32 without item 27", none, actJump, 32, 0,
     then({"T123", "T124", "T120"}, deathTally), dead},
    {"JUMP in room 32 with item 27",
     [] { liveGame.itemRoom[27] = ItemCarried; },
     actJump,
     32,
     0,
     {"T123", "T127", roomLine(40)},
     [] { return at(40) && !liveGame.ended; }},
    {"JUMP in room 29 with item 27: the escape",
     [] {
         liveGame.itemRoom[27] = ItemCarried;
         // The 6 appears as T71, 6, T72, and the second line carries 120, which is 6 times 20.
         setVariable("GAMETALLY", 6);
     },
     actJump,
     29,
     0,
     {"T716T72", "T73120T74", "T52", "T54", "T61"},
     [] { return liveGame.ended == 1 && getVariable("ESCAPED") == 1; }},
};

class MovementRules : public ActionRuleTest {};
TEST_P(MovementRules, Apply) {
    checkRuleCase(GetParam());
}
// The prefix makes the suite Cases/MovementRules, so it does not clash with the plain tests below
// that use the name MovementRules.
INSTANTIATE_TEST_SUITE_P(Cases, MovementRules, testing::ValuesIn(movementCases));

TEST(MovementRules, DeathKeepsTheLinesBeforeIt) {
    build();
    setVariable("CHARJUMP", 10);
    // This stands for the output of an earlier command, which a death must not wipe out. The built
    // world has the wall burning, so going south from room 10 kills without an exit being set.
    sayText(300);
    actSouth();
    std::vector<std::string> lines = transcript();
    // Stops the test here if lines are missing, since the next checks index into the list.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "T300");
    EXPECT_EQ(lines[1], "T117");
}

// The win's tally stands alone: the lines of earlier commands go with the
// escape's own.
TEST(MovementRules, EscapeClearsTheLinesBeforeTheTally) {
    build();
    liveGame.itemRoom[27] = ItemCarried;
    setVariable("GAMETALLY", 6);
    setVariable("CHARJUMP", 29);
    sayText(300);
    actJump();
    EXPECT_EQ(transcript(),
              (std::vector<std::string>{"T716T72", "T73120T74", "T52", "T54", "T61"}));
}

// The first step south only warns, and the warning must still count after the player has left the
// room and come back.
TEST(MovementRules, SnakeWarningIsNeverForgotten) {
    build();
    // Room 4 leads west to 3 and room 3 leads east back to 4, a round trip that does not pass the
    // snake.
    liveGame.roomWall[4][4] = 3;
    liveGame.roomWall[3][3] = 4;
    setVariable("CHARJUMP", 4);
    actSouth();
    actWest();
    actEast();
    // Being back in room 4 shows that the first step east was the return trip, so the second one
    // is the step past the snake.
    EXPECT_EQ(getVariable("CHARJUMP"), 4);
    actEast();
    EXPECT_EQ(liveGame.ended, 1);
}

} // namespace
