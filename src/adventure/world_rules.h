// The world model the action routines share: item places, the fixed rooms and
// items they are keyed on, the small helpers they print through, and the room
// description that LOOK and every move end with.
#pragma once

#include <cstdint>
#include <string>

// Values of itemRoom besides room ids.
enum ItemPlace : int32_t {
    ItemCarried = -1,
    ItemGone = -2,
    ItemSubmerged = -3,
};

void addToVariable(const std::string& name, int32_t delta);
void sayNotUnderstood();
void sayNotHere();
void sayNoExit();
void revealVault();
void revealHiddenItem();
void endGameQuietly();

// Prints the TEXT entry of the id as one line.
void sayText(int id);
int32_t playerRoom();
int32_t commandNoun();
// The item a noun names, or -1 when it names none; a noun or an item id outside
// the tables counts as naming none, so no rule indexes past them.
int32_t nounItemOf(int32_t noun);
// The place of the noun's item (the place of item 1 for a noun naming none).
int32_t nounPlace(int32_t noun);
// The place of an item id; ItemGone for an id outside the table.
int32_t itemPlace(int32_t item);
bool isAtHand(int32_t place, int32_t room);
bool isTreasure(int32_t item);
// The room reached from room through exit column 1 (north) to 4 (west); 0 for
// no exit, also when the room or the stored exit lies outside the room table.
int32_t roomExit(int32_t room, int column);
// The player enters room and sees it described.
void moveToRoom(int32_t room);
// What LOOK says: the room, the items in it with their notes, the room's own
// notes and its exits. The reveals and moves end with it too.
void describePlayerRoom();
// The notes that follow an item's own line (the full bucket, and with
// withRepairNote the silk's use).
void sayItemNotes(int item, bool withRepairNote);
