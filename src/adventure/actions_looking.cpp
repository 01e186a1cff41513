#include "adventure/actions_looking.h"

#include "adventure/world_rules.h"
#include "core/game_state.h"
#include "core/transcript.h"

namespace {
// The notes that follow an item's own line while it is shown to the player.
void sayItemNotes(int item, bool withRepairNote) {
    if (item == 1 && isVariableSet("BUCKETFULL")) sayText(42);
    if (withRepairNote && item == 14) sayText(43);
}
} // namespace

void actLook() {
    int32_t room = playerRoom();
    if (room < 0 || room >= WorldTableSize) return;

    appendTranscriptLine(getTextById(98) + getTextById(liveGame.roomDesc[room]) + getTextById(99));
    for (int item = 1; item <= 28; ++item) {
        if (liveGame.itemRoom[item] != room) continue;
        appendTranscriptLine(getTextById(100) + getTextById(liveGame.itemDesc[item]) +
                             getTextById(101));
        sayItemNotes(item, false);
    }

    bool fullPool = isVariableSet("FULLPOOL");
    bool fire = isVariableSet("WALLFIRE");
    if (room == 25 && fullPool) sayText(102);
    if (room == 25 && liveGame.itemRoom[7] == 48 && !fullPool) sayText(103);
    if (room == 10 && fire) {
        sayText(104);
        sayText(105);
    }
    if (room == 16) sayText(106);
    if (room == 26) sayText(107);
    if (room == 23) sayText(108);
    if (room == 10 && !fire) sayText(109);
    if (room == 5 && isVariableSet("FOUNDVAULT")) sayText(110);
    if (room == 5 && isVariableSet("VAULTOPEN")) sayText(111);
    if (room == 0 && isVariableSet("DOORUNLOCKED")) sayText(112);

    std::string exits;
    for (int column = 1; column <= 4; ++column) {
        if (roomExit(room, column) > 0) exits += getTextById(294 + column);
    }
    if (!exits.empty()) appendTranscriptLine(getTextById(141) + exits);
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
        if (item != target || !isAtHand(liveGame.itemRoom[item], room)) continue;
        sayText(liveGame.itemDesc[item]);
        ++shown;
        sayItemNotes(item, true);
    }
    if (shown == 0) sayText(46);
}
