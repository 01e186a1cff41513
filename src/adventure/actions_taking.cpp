/*
 * Carries out the taking, dropping and moving of the item that the last matched noun names. Each
 * routine reads the player's room and the noun from the live record, answers with a message when
 * the item cannot be used, checks a few fixed room and item cases, and otherwise falls through to
 * the ordinary outcome. BAREJUMP records whether actTake still owes its closing line.
 */
#include "adventure/actions_taking.h"

#include "adventure/world_rules.h"
#include "core/game_state.h"

void actTake() {
    setVariable("BAREJUMP", 1);
    int32_t room = playerRoom();
    int32_t noun = commandNoun();
    if (noun == 0) {
        sayNotUnderstood();
        return;
    }
    int32_t item = nounItemOf(noun);
    if (item == -1) {
        sayText(3);
        return;
    }
    int32_t place = liveGame.itemRoom[item];
    if (place == ItemCarried) {
        sayText(4);
        return;
    }
    if (place != room) {
        sayNotHere();
        return;
    }
    // A treasure cannot be put down again, since actDrop refuses it, so dropping and retaking
    // cannot raise the tally twice.
    if (isTreasure(item)) {
        sayText(17);
        addToVariable("GAMETALLY", 1);
        setVariable("BAREJUMP", 0);
    }
    if (liveGame.itemRoom[20] == ItemGone && noun == 2) {
        sayText(18);
        liveGame.itemRoom[20] = 0;
        setVariable("BAREJUMP", 0);
    }
    // The find takes the place of the taking: the named item stays in its room and is not carried.
    if (liveGame.itemRoom[16] == ItemGone && noun == 10) {
        revealHiddenItem();
        return;
    }
    liveGame.itemRoom[item] = ItemCarried;
    if (getVariable("BAREJUMP") == 1) sayText(48);
}

void actDrop() {
    int32_t room = playerRoom();
    int32_t noun = commandNoun();
    int32_t item = nounItemOf(noun);
    if (item == -1 || liveGame.itemRoom[item] != ItemCarried) {
        sayText(63);
        return;
    }
    if (isTreasure(item)) {
        sayText(64);
        return;
    }
    if (room == 19 && noun == 19) {
        sayText(65);
        liveGame.roomWall[21][3] = 22;
        liveGame.itemRoom[12] = ItemGone;
        return;
    }
    if (room == 22 && noun == 20) {
        sayText(66);
        sayText(67);
        setVariable("GOODLUCK", 1);
        liveGame.itemRoom[11] = ItemGone;
        liveGame.roomDesc[22] = 68;
        liveGame.itemDesc[24] = 69;
        return;
    }
    liveGame.itemRoom[item] = room;
    sayText(48);
}

void actMove() {
    int32_t room = playerRoom();
    int32_t noun = commandNoun();
    if (noun == 0) {
        sayNotUnderstood();
        return;
    }
    // Tested before the item lookup, so noun 13 works here even if it names no item.
    if (noun == 13 && room == 5 && liveGame.roomWall[5][3] == 0) {
        revealVault();
        return;
    }
    int32_t item = nounItemOf(noun);
    if (item == -1) {
        sayText(5);
        return;
    }
    if (!isAtHand(liveGame.itemRoom[item], room)) {
        sayNotHere();
        return;
    }
    if (liveGame.itemRoom[20] == ItemGone && noun == 2) {
        actTake();
        return;
    }
    if (liveGame.itemRoom[16] == ItemGone && noun == 10) {
        revealHiddenItem();
        return;
    }
    sayText(19);
}
