/*
 * Describes the room or its items by text id; both item loops scan items 1 to 27 and fall back to
 * a set line when nothing was shown.
 */
#include "adventure/actions_looking.h"

#include "adventure/world_rules.h"
#include "core/game_state.h"
#include "core/transcript.h"

void actLook() {
    describePlayerRoom();
}

void actInventory() {
    sayText(41);
    int shown = 0;
    for (int item = 1; item <= 27; ++item) {
        if (liveGame.itemRoom[item] != ItemCarried) continue;
        sayText(liveGame.itemDesc[item]);
        ++shown;
        sayItemNotes(item, true);
    }
    if (shown == 0) sayText(44);
}

void actInspect() {
    sayText(45);
    int32_t target = nounItemOf(commandNoun());
    int32_t room = playerRoom();
    int shown = 0;
    for (int item = 1; item <= 27; ++item) {
        // A noun without an item gives -1, which matches nothing here, so text 46 follows.
        if (item != target || !isAtHand(liveGame.itemRoom[item], room)) continue;
        sayText(liveGame.itemDesc[item]);
        ++shown;
        sayItemNotes(item, true);
    }
    if (shown == 0) sayText(46);
}
