/*
 * Moves the player along the exit table or straight to fixed rooms, and ends the game at some
 * hazards. The compass routines test a room's hazard before they look up its exit column: 1 north,
 * 2 south, 3 east, 4 west. Named variables and itemRoom carry progress between commands, so the
 * same move can end differently later.
 */
#include "adventure/actions_movement.h"

#include "adventure/score_and_endings.h"
#include "adventure/world_rules.h"
#include "core/game_state.h"

namespace {
// An exit of 0 means no way through, so a stored exit cannot lead to room 0.
void followExit(int32_t room, int column) {
    int32_t exit = roomExit(room, column);
    if (exit == 0) {
        sayNoExit();
        return;
    }
    moveToRoom(exit);
}

// The last line of a death, then the tally below it.
void die() {
    sayText(120);
    reportScore(true, false);
}
} // namespace

void actNorth() {
    int32_t room = playerRoom();
    // The lock is tested before the exit, so the exit table alone does not let the player through.
    if (room == 0 && !isVariableSet("DOORUNLOCKED")) {
        sayText(115);
        return;
    }
    int32_t exit = roomExit(room, 1);
    if (exit == 0) {
        sayNoExit();
        return;
    }
    if (room == 0) sayText(116);
    moveToRoom(exit);
}

void actSouth() {
    walkSouthOrEast(2);
}

void actEast() {
    walkSouthOrEast(3);
}

void actWest() {
    followExit(playerRoom(), 4);
}

void walkSouthOrEast(int32_t column) {
    int32_t room = playerRoom();
    if (room == 10 && isVariableSet("WALLFIRE")) {
        sayText(117);
        reportScore(true, false);
        return;
    }
    // The first try prints text 118 and sets PS; the next one, with the snake still uncharmed, is
    // a death. Neither reaches followExit.
    if (room == 4 && !isVariableSet("SNAKECHARMED")) {
        if (isVariableSet("PS")) {
            sayText(119);
            die();
        } else {
            sayText(118);
            setVariable("PS", 1);
        }
        return;
    }
    followExit(room, column);
}

void actGo() {
    int32_t room = playerRoom();
    int32_t noun = commandNoun();
    if (noun != 8 && noun != 18 && noun != 28) {
        sayNotUnderstood();
        return;
    }
    // Past this test each noun is in a room that suits it, so the branches below need not check
    // again; noun 18 is left with room 27 or 2.
    if ((noun == 8 && room != 48) || (noun == 28 && room != 25) ||
        (noun == 18 && room != 2 && room != 27)) {
        sayNotHere();
        return;
    }
    if (noun == 8) {
        moveToRoom(25);
    } else if (noun == 28) {
        if (isVariableSet("FULLPOOL")) {
            sayText(102);
        } else {
            moveToRoom(48);
        }
    } else if (room == 27) {
        moveToRoom(2);
    } else if (liveGame.itemRoom[9] == ItemCarried) {
        sayText(114);
        moveToRoom(27);
    } else {
        sayText(113);
    }
}

void actSwim() {
    int32_t room = playerRoom();
    if (room == 19) {
        sayText(16);
    } else if (room == 25) {
        sayText(isVariableSet("FULLPOOL") ? 14 : 15);
    } else {
        sayText(9);
    }
}

void actJump() {
    int32_t room = playerRoom();
    if (room != 27 && room != 29 && room != 32) {
        sayText(125);
        return;
    }
    sayText(123);
    // JUMPMADE lets this jump succeed once; the second is a death.
    if (room == 27) {
        if (!isVariableSet("JUMPMADE")) {
            sayText(130);
            setVariable("JUMPMADE", 1);
            moveToRoom(2);
        } else {
            sayText(131);
            die();
        }
        return;
    }
    // Item 14 is tested first, so carrying it is fatal even with item 27 in hand.
    if (liveGame.itemRoom[14] == ItemCarried) {
        sayText(126);
        sayText(124);
        die();
    } else if (liveGame.itemRoom[27] == ItemCarried) {
        sayText(127);
        if (room == 32) {
            moveToRoom(40);
        } else {
            sayText(128);
            sayText(129);
            setVariable("ESCAPED", 1);
            reportScore(true, true);
        }
    } else {
        sayText(124);
        die();
    }
}
