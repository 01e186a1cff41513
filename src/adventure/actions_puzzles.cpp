/*
 * Answers each command with a chain of tests on noun, room and world state, where the first match
 * decides the reply, so refusals must stand before the success they guard. The routines work
 * together through named variables, itemRoom and roomWall: READ sets FOUNDCOMBO for UNLOCK, FILL
 * sets BUCKETFULL for POUR, and TURN flips the FULLPOOL that FILL looks at. Noun 0 gets a reply of
 * its own where it is tested.
 */
#include "adventure/actions_puzzles.h"

#include "adventure/actions_looking.h"
#include "adventure/world_rules.h"
#include "core/game_state.h"
#include "core/transcript.h"

void actOpen() {
    int32_t room = playerRoom();
    int32_t noun = commandNoun();
    if (noun == 0) {
        sayNotUnderstood();
    } else if (noun == 7) {
        sayText(24);
    } else if (noun == 12 && room == 0) {
        sayText(isVariableSet("DOORUNLOCKED") ? 26 : 25);
    } else if (noun == 6 && liveGame.itemRoom[16] == 6) {
        sayText(27);
        moveToRoom(47);
    } else if (noun == 13) {
        if (liveGame.itemRoom[26] == room) {
            sayText(28);
        } else {
            sayNotHere();
        }
    } else if (noun == 22) {
        if (!isAtHand(nounPlace(noun), room)) {
            sayNotHere();
        } else {
            sayText(29);
            sayText(30);
        }
    } else if (noun == 27) {
        if (room != 5 && !isVariableSet("FOUNDVAULT")) {
            sayNotHere();
        } else {
            sayText(isVariableSet("VAULTOPEN") ? 31 : 32);
        }
    } else if (noun == 16) {
        sayText(33);
    } else if (noun == 21) {
        sayNotHere();
    } else if (!isVariableSet("GOODLUCK")) {
        sayText(34);
    } else if (liveGame.itemRoom[24] == ItemGone) {
        sayText(35);
    } else {
        sayText(36);
        // Item 24 becoming ItemGone is also the mark that this was done: the next try stops at
        // text 35. The look comes last so that it describes the items in their new places.
        liveGame.itemRoom[25] = 21;
        liveGame.itemRoom[19] = 21;
        liveGame.itemRoom[24] = ItemGone;
        liveGame.itemRoom[17] = 21;
        actLook();
    }
}

void actRead() {
    int32_t room = playerRoom();
    int32_t noun = commandNoun();
    if (noun == 0) {
        // Only nouns tied to an item must be at hand; a noun without one passes on to the tests
        // below.
        sayNotUnderstood();
    } else if (nounItemOf(noun) >= 0 && !isAtHand(nounPlace(noun), room)) {
        sayNotHere();
    } else if (noun == 3) {
        sayText(39);
        sayText(40);
        // actUnlock will not open the vault until this is set.
        setVariable("FOUNDCOMBO", 1);
    } else if (noun == 11) {
        sayText(38);
    } else {
        sayText(37);
    }
}

void actPour() {
    int32_t room = playerRoom();
    if (commandNoun() != 4) {
        sayText(10);
    } else if (!isAtHand(liveGame.itemRoom[1], room)) {
        sayNotHere();
    } else if (!isVariableSet("BUCKETFULL")) {
        sayText(81);
    } else if (room == 19) {
        // BUCKETFULL is not cleared here, so the bucket stays full, unlike in the two branches
        // below.
        sayText(48);
    } else if (room == 10 && isVariableSet("WALLFIRE")) {
        sayText(83);
        // The fire is put out before actLook, so the room is described without it. walkSouthOrEast
        // tests the same variable and now lets the player pass.
        setVariable("WALLFIRE", 0);
        setVariable("BUCKETFULL", 0);
        actLook();
    } else {
        sayText(82);
        setVariable("BUCKETFULL", 0);
    }
}

void actFill() {
    int32_t room = playerRoom();
    int32_t noun = commandNoun();
    if (noun == 0) {
        sayNotUnderstood();
    } else if (nounItemOf(noun) == -1) {
        // This test comes before the one on place, because a noun without an item has no place to
        // compare.
        sayText(84);
    } else if (!isAtHand(nounPlace(noun), room)) {
        sayNotHere();
    } else if (noun != 4) {
        sayText(84);
    } else if (isVariableSet("BUCKETFULL")) {
        sayText(85);
    } else if (room == 25 && isVariableSet("FULLPOOL")) {
        sayText(86);
    } else if (room == 23 || room == 19) {
        sayText(88);
        setVariable("BUCKETFULL", 1);
    } else {
        sayText(87);
    }
}

void actUnlock() {
    int32_t room = playerRoom();
    int32_t noun = commandNoun();
    if (noun == 0) {
        sayNotUnderstood();
    } else if (noun != 12 && noun != 27) {
        sayText(89);
    } else if (room != 0 && room != 5 && room != 6) {
        sayNotHere();
    } else if (noun == 12 && room == 0) {
        if (isVariableSet("DOORUNLOCKED")) {
            sayText(91);
        } else if (liveGame.itemRoom[20] == ItemCarried) {
            sayText(93);
            setVariable("DOORUNLOCKED", 1);
            actLook();
        } else {
            sayText(92);
        }
    } else if (noun == 27 && room == 5) {
        if (isVariableSet("VAULTOPEN")) {
            sayText(94);
        } else if (!isVariableSet("FOUNDVAULT")) {
            // A vault not yet found gets the same reply as one that is not here, even when the
            // combination is known.
            sayNotHere();
        } else if (isVariableSet("FOUNDCOMBO")) {
            sayText(96);
            sayText(97);
            setVariable("VAULTOPEN", 1);
            // Column 3 is the one actEast asks for, so the open vault becomes a way east from room
            // 5 to room 46.
            liveGame.roomWall[5][3] = 46;
            actLook();
        } else {
            sayText(95);
        }
    } else {
        // A valid noun in the wrong one of the three rooms ends here, such as noun 27 in room 0.
        sayText(90);
    }
}

void actTurn() {
    if (commandNoun() != 7) {
        sayText(8);
        return;
    }
    if (playerRoom() != 26) {
        sayNotHere();
        return;
    }
    sayText(140);
    // The stored value is flipped as a number, as players' saves expect.
    int32_t full = static_cast<int32_t>(1u - static_cast<uint32_t>(getVariable("FULLPOOL")));
    setVariable("FULLPOOL", full);
    // Read back through isVariableSet, since the flipped number need not be 0 or 1.
    bool nowFull = isVariableSet("FULLPOOL");
    // Item 7 follows the water only between room 25 and ItemSubmerged; anywhere else it stays put.
    // The else keeps one turn from moving it there and back.
    if (liveGame.itemRoom[7] == ItemSubmerged && !nowFull) {
        liveGame.itemRoom[7] = 25;
    } else if (liveGame.itemRoom[7] == 25 && nowFull) {
        liveGame.itemRoom[7] = ItemSubmerged;
    }
}

void actFix() {
    int32_t room = playerRoom();
    int32_t noun = commandNoun();
    if (noun == 0) {
        sayNotUnderstood();
    } else if (noun == 7) {
        sayText(13);
    } else if (noun != 17) {
        sayText(10);
    } else if (!isAtHand(nounPlace(17), room)) {
        sayNotHere();
    } else if (liveGame.itemRoom[14] == ItemGone) {
        sayText(11);
    } else if (liveGame.itemRoom[17] == ItemCarried) {
        sayText(132);
        // Item 27 takes the place of item 14, so this copy must come before item 14 is set to
        // ItemGone. Noun 17 then refers to item 27, and a second FIX stops at text 11.
        liveGame.itemRoom[27] = liveGame.itemRoom[14];
        liveGame.itemRoom[14] = ItemGone;
        liveGame.nounItem[17] = 27;
        liveGame.itemRoom[17] = 0;
    } else {
        sayText(12);
    }
}

void actSay() {
    int32_t room = playerRoom();
    int32_t noun = commandNoun();
    if (noun == 0) {
        sayText(70);
    } else if (noun == 14 && room == 4 && !isVariableSet("SNAKECHARMED")) {
        sayText(78);
        // Once this is set, walkSouthOrEast lets the player through room 4, and saying the word
        // again falls to text 77.
        setVariable("SNAKECHARMED", 1);
        liveGame.itemRoom[3] = 4;
        liveGame.itemRoom[2] = ItemGone;
    } else if (noun == 15 && room == 8 && !isVariableSet("PORTALOPEN")) {
        sayText(79);
        // Column 1 is the one actNorth asks for, so room 17 now lies north of room 8.
        liveGame.roomWall[8][1] = 17;
        liveGame.itemRoom[18] = 8;
        setVariable("PORTALOPEN", 1);
    } else if (noun == 14 || noun == 15) {
        // Nouns 14 and 15 arrive here when said in the wrong room or after they have already
        // worked.
        sayText(77);
    } else if (noun > 28) {
        sayText(80);
    } else {
        // The matched noun is set between texts 75 and 76 to make one transcript line.
        appendTranscriptLine(getTextById(75) + liveGame.matchedNoun + getTextById(76));
        sayText(77);
    }
}
