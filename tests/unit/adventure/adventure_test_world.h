// A small hand-made world for the engine tests. Every TEXT entry that the rules
// print holds its own id ("T17"), room descriptions read "R<room>" and item
// lines "I<item>", so a test states the replies it expects by id.
#pragma once

#include "adventure/action_microcode.h"
#include "adventure/world_rules.h"
#include "core/game_state.h"

#include <ostream>
#include <string>
#include <vector>

namespace testworld {

inline const char* const variableNames[] = {
    "CHARJUMP",     "NOUNJUMP",     "VERBJUMP",   "BAREJUMP",  "ERRMSG",
    "GAMETALLY",    "ESCAPED",      "JUMPMADE",   "GOODLUCK",  "BUCKETFULL",
    "FULLPOOL",     "WALLFIRE",     "FOUNDVAULT", "VAULTOPEN", "FOUNDCOMBO",
    "DOORUNLOCKED", "SNAKECHARMED", "PORTALOPEN", "PS",
};

// Verb rows 1 to 23 are the actions in their lookup order; the rest are aliases.
inline const char* const actionNames[] = {
    "TAKE", "MOVE",  "OPEN",   "READ", "INVENTORY", "QUIT",  "DROP",    "SAY",
    "POUR", "FILL",  "UNLOCK", "LOOK", "GO",        "NORTH", "SOUTH",   "EAST",
    "WEST", "SCORE", "TURN",   "JUMP", "SWIM",      "FIX",   "INSPECT",
};

struct VocabularyRow {
    int id;
    const char* word;
    int alias;
    int item; // nouns only
};

inline const VocabularyRow extraVerbs[] = {
    {24, "GET", 1, 0},  {25, "L", 12, 0}, {26, "GRAB", 24, 0}, {27, "SNATCH", 26, 0},
    {28, "X", 5000, 0}, {29, "Z", -7, 0}, {30, "I", 5, 0},
};

// The fixed nouns of the rules, and a few more for the vocabulary tests.
inline const VocabularyRow nouns[] = {
    {2, "STONE", 0, 2},    {3, "NOTE", 0, 3},       {4, "BUCKET", 0, 1},   {5, "GEM", 0, 5},
    {6, "HATCH", 0, -1},   {7, "VALVE", 0, -1},     {8, "POOL", 0, -1},    {9, "LAMP", 0, 9},
    {10, "RUG", 0, 10},    {11, "SIGN", 0, -1},     {12, "DOOR", 0, -1},   {13, "BOULDER", 0, -1},
    {14, "HUSH", 0, -1},   {15, "OPENWIDE", 0, -1}, {16, "WINDOW", 0, -1}, {17, "HANDLE", 0, 17},
    {18, "LADDER", 0, -1}, {19, "FEATHER", 0, 12},  {20, "CLOVER", 0, 11}, {21, "GATE", 0, -1},
    {22, "CHEST", 0, 22},  {23, "TORCH", 0, 14},    {24, "PEARL", 0, 7},   {25, "COIN", 0, 4},
    {26, "CROWN", 0, 6},   {27, "VAULT", 0, -1},    {28, "TUNNEL", 0, -1}, {29, "XYZZY", 0, -1},
    {30, "RING", 0, 8},    {31, "KEY", 0, 20},      {32, "PAIL", 4, 1},    {33, "GEM", 0, 33},
    {34, "WEIRD", 0, -9},  {35, "HUGE", 0, 4000},
};

// An item place no test room uses, so items start out of sight.
constexpr int Elsewhere = 44;

inline void setText(int id, const std::string& text) {
    liveGame.text[id] = text;
}

inline void build() {
    constructGameState(liveGame);
    for (int id = 1; id < 400; ++id)
        setText(id, "T" + std::to_string(id));
    setText(49, "YES");
    setText(50, "NO");
    setText(200, "PLEASE");
    const char* directions[] = {"NORTH", "N", "SOUTH", "S", "EAST", "E", "WEST", "W"};
    for (int i = 0; i < 8; ++i)
        setText(201 + i, directions[i]);
    setText(302, "SAVE");
    setText(303, "LOAD");
    setText(304, "SLOTS");

    for (int room = 0; room <= 48; ++room) {
        liveGame.roomDesc[room] = 400 + room;
        setText(400 + room, "R" + std::to_string(room));
    }
    for (int item = 1; item <= 28; ++item) {
        liveGame.itemDesc[item] = 450 + item;
        setText(450 + item, "I" + std::to_string(item));
        liveGame.itemRoom[item] = Elsewhere;
    }

    for (int row = 1; row <= 23; ++row) {
        liveGame.verb[row] = 500 + row;
        setText(500 + row, actionNames[row - 1]);
    }
    setText(521, "Swim"); // a vocabulary entry in mixed case
    for (const VocabularyRow& v : extraVerbs) {
        liveGame.verb[v.id] = 500 + v.id;
        liveGame.verbAlias[v.id] = v.alias;
        setText(500 + v.id, v.word);
    }
    for (int n = 0; n < WorldTableSize; ++n)
        liveGame.nounItem[n] = -1;
    for (const VocabularyRow& n : nouns) {
        liveGame.noun[n.id] = 600 + n.id;
        liveGame.nounAlias[n.id] = n.alias;
        liveGame.nounItem[n.id] = n.item;
        setText(600 + n.id, n.word);
    }

    int slot = 1;
    for (const char* name : variableNames) {
        liveGame.symbolName[slot] = name;
        liveGame.symbolSlot[slot] = slot;
        ++slot;
    }
    liveGame.symbolCount = slot - 1;
    setVariable("WALLFIRE", 1);
    setVariable("ERRMSG", 1);

    for (auto& s : verbActions.slots)
        s = nullptr;
    for (int row = 1; row <= 23; ++row)
        verbActions.slots[row] = findActionRoutine(actionNames[row - 1]);
    verbActions.bindCount = 23;

    liveGame.activeScreen = ScreenGame;
    liveGame.pendingPrompt = PromptNone;
}

inline std::vector<std::string> transcript() {
    return std::vector<std::string>(liveGame.rawLines, liveGame.rawLines + liveGame.rawLineCount);
}

inline void clearTranscript() {
    liveGame.rawLineCount = 0;
}

// Runs one routine as the command of the given noun in the given room and
// gives what it printed.
inline std::vector<std::string> run(ActionRoutine routine, int room, int noun) {
    setVariable("CHARJUMP", room);
    setVariable("NOUNJUMP", noun);
    clearTranscript();
    routine();
    return transcript();
}

// One rule of an action routine: the world prepared by setup, the routine run
// in the room with the noun, the lines it prints and what must hold afterwards.
struct RuleCase {
    const char* name;
    void (*setup)();
    ActionRoutine routine;
    int room, noun;
    std::vector<std::string> expected;
    bool (*check)();
};

inline std::ostream& operator<<(std::ostream& out, const RuleCase& c) {
    return out << c.name;
}

inline void none() {}
inline bool holds() {
    return true;
}

inline std::string roomLine(int room) {
    return "T98R" + std::to_string(room) + "T99";
}
inline std::string itemLine(int item) {
    return "T100I" + std::to_string(item) + "T101";
}

} // namespace testworld
