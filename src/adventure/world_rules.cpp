/*
 * Holds the rules that the action routines share: where items are, which exits exist, and what the
 * player is told about a room. Most state lives in the live record, either as named variables such
 * as CHARJUMP for the player's room or as tables of item places and exits. The reveals and moves
 * change that state first and describe the room last, so the description already shows the result.
 */
#include "adventure/world_rules.h"

#include "core/game_clock.h"
#include "core/game_state.h"
#include "core/transcript.h"

namespace {
bool inWorldTable(int64_t id) {
    return id >= 0 && id < WorldTableSize;
}
} // namespace

void addToVariable(const std::string& name, int32_t delta) {
    // 32-bit wrap-around rather than signed overflow for any value a save holds.
    uint32_t sum = static_cast<uint32_t>(getVariable(name)) + static_cast<uint32_t>(delta);
    setVariable(name, static_cast<int32_t>(sum));
}

// Prints the current entry before stepping, so the replies alternate between entries 1 and 2 once
// ERRMSG holds either of them.
void sayNotUnderstood() {
    int32_t which = getVariable("ERRMSG");
    sayText(which);
    setVariable("ERRMSG", which % 2 + 1);
}

void sayNotHere() {
    sayText(133);
}

void sayNoExit() {
    sayText(134);
}

void revealVault() {
    sayText(20);
    setVariable("FOUNDVAULT", 1);
    describePlayerRoom();
}

void revealHiddenItem() {
    sayText(21);
    // The item goes to room 6 whatever room the player is in, so the description below lists it
    // only there.
    liveGame.itemRoom[16] = 6;
    describePlayerRoom();
}

void endGameQuietly() {
    // The running stretch must be added before the flag is cleared, or the time since clockStart
    // would be lost.
    if (liveGame.clockRunning) accrueGameClock();
    liveGame.clockRunning = 0;
    liveGame.resumeAfterPrompt = 0;
    liveGame.ended = 1;
}

void sayText(int id) {
    appendTranscriptLine(getTextById(id));
}

int32_t playerRoom() {
    return getVariable("CHARJUMP");
}

int32_t commandNoun() {
    return getVariable("NOUNJUMP");
}

int32_t nounItemOf(int32_t noun) {
    if (!inWorldTable(noun)) return -1;
    int32_t item = liveGame.nounItem[noun];
    return inWorldTable(item) ? item : -1;
}

int32_t nounPlace(int32_t noun) {
    return getNounItemRoom(noun);
}

int32_t itemPlace(int32_t item) {
    return inWorldTable(item) ? liveGame.itemRoom[item] : ItemGone;
}

bool isAtHand(int32_t place, int32_t room) {
    return place == ItemCarried || place == room;
}

bool isTreasure(int32_t item) {
    // Six items in all: 4 to 8, and 19.
    return (item >= 4 && item <= 8) || item == 19;
}

int32_t roomExit(int32_t room, int column) {
    // Since 0 means no exit, room 0 can never be a destination given by this function.
    if (!inWorldTable(room) || column < 1 || column > 4) return 0;
    int32_t exit = liveGame.roomWall[room][column];
    // An exit outside the room table would strand the player where nothing can
    // be described or left, so it counts as no exit.
    return exit > 0 && exit < WorldTableSize ? exit : 0;
}

void moveToRoom(int32_t room) {
    setVariable("CHARJUMP", room);
    describePlayerRoom();
}

// The notes that follow an item's own line while it is shown to the player.
void sayItemNotes(int item, bool withRepairNote) {
    if (item == 1 && isVariableSet("BUCKETFULL")) sayText(42);
    if (withRepairNote && item == 14) sayText(43);
}

void describePlayerRoom() {
    int32_t room = playerRoom();
    if (room < 0 || room >= WorldTableSize) return;

    appendTranscriptLine(getTextById(98) + getTextById(liveGame.roomDesc[room]) + getTextById(99));
    for (int item = 1; item <= 28; ++item) {
        // Carried, gone and submerged items have negative places, so they never equal a valid room
        // id and are not listed.
        if (liveGame.itemRoom[item] != room) continue;
        appendTranscriptLine(getTextById(100) + getTextById(liveGame.itemDesc[item]) +
                             getTextById(101));
        sayItemNotes(item, false);
    }

    bool fullPool = isVariableSet("FULLPOOL");
    bool fire = isVariableSet("WALLFIRE");
    if (room == 25 && fullPool) sayText(102);
    // The pool notes exclude each other: this one needs item 7 in place 48 and FULLPOOL clear.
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
        // Columns 1 to 4 use entries 295 to 298, and their texts are joined directly with no
        // separator added.
        if (roomExit(room, column) > 0) exits += getTextById(294 + column);
    }
    if (!exits.empty()) appendTranscriptLine(getTextById(141) + exits);
}
