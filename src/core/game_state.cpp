/*
 * Owns the single live game record and the functions that reset, copy, release and query it. A
 * static lifetime object resets the record before main and releases its strings at exit. Game
 * rules reach numbers by variable name: the symbol table turns a name into a slot, and the slot
 * indexes the flag array. Lookups are bounds checked, so ids from outside the tables yield an
 * empty text or zero instead of reading past them.
 */
#include "core/game_state.h"

#include <cstdlib>
#include <cstring>

GameState liveGame;

namespace {
// Numbers of a fresh record are zero; the strings are default-constructed.
// The record is too large for the stack, so zeroing is done field by field.
template <typename T, size_t N> void zero(T (&array)[N]) {
    // The array is taken by reference, so sizeof covers all its elements; a pointer parameter
    // would clear only a few bytes. Suitable for plain numbers only, never for strings.
    std::memset(array, 0, sizeof(array));
}

void constructLiveGameState() {
    constructGameState(liveGame);
}
void destroyLiveGameState() {
    destroyGameState(liveGame);
}

// Runs before main and on every exit through std::exit, start-up failures included.
struct LiveGameStateLifetime {
    LiveGameStateLifetime() { constructLiveGameState(); }
    ~LiveGameStateLifetime() { destroyLiveGameState(); }
};
// Declared after liveGame in this file, so it is constructed after it and destroyed before it.
LiveGameStateLifetime liveGameLifetime;

// Entries are counted from 1, and the loop is also bounded by the table size in case symbolCount
// is larger. An entry whose slot lies outside the flag table is passed over and the search goes
// on; otherwise the first matching name wins.
int findVariableSlot(const std::string& name) {
    for (int i = 1; i <= liveGame.symbolCount && i < SymbolTableSize; ++i) {
        if (liveGame.symbolName[i] == name && liveGame.symbolSlot[i] >= 0 &&
            liveGame.symbolSlot[i] < WorldTableSize)
            return liveGame.symbolSlot[i];
    }
    return -1;
}
} // namespace

// Works on a record already in use as well as a new one, because strings are cleared and numbers
// zeroed in place. A member added to the record needs its reset here, or its old value survives.
void constructGameState(GameState& r) {
    for (auto& s : r.text)
        s.clear();
    for (auto& s : r.help)
        s.clear();
    zero(r.flag);
    zero(r.roomDesc);
    std::memset(r.roomWall, 0, sizeof(r.roomWall));
    zero(r.verb);
    zero(r.verbAlias);
    zero(r.noun);
    zero(r.nounAlias);
    zero(r.nounItem);
    zero(r.itemDesc);
    zero(r.itemRoom);
    for (auto& s : r.symbolName)
        s.clear();
    zero(r.symbolSlot);
    r.symbolCount = 0;
    zero(r.glyphBits);
    zero(r.glyphLoaded);
    r.curRoom = r.curNoun = r.curVerb = 0;
    r.verbWord.clear();
    r.nounWord.clear();
    r.matchedNoun.clear();
    r.matchedVerb.clear();
    r.turns = 0;
    r.clockSeconds = 0;
    r.clockStart = 0;
    r.clockRunning = 0;
    r.ended = 0;
    r.activeScreen = ScreenHelpSplash;
    r.pendingPrompt = PromptNone;
    r.commandLine.clear();
    for (auto& s : r.rawLines)
        s.clear();
    r.rawLineCount = 0;
    r.bufferRoll = 0;
    r.slotField.clear();
    r.returnScreen = ScreenHelpSplash;
    r.resumeAfterPanel = r.resumeAfterPrompt = 0;
    r.commandCaret = r.slotCaret = 0;
    r.statusLine.clear();
    r.glyphToggle = 0;
    r.outputAnchor = r.outputEnd = r.outputDragging = r.outputSelectionActive = 0;
    r.inputAnchor = r.inputEnd = r.inputDragging = r.inputDragView = 0;
    r.menuOpen = 0;
    r.menuKind = MenuNone;
    r.menuX = r.menuY = r.menuHover = 0;
}

void copyGameState(GameState& destination, const GameState& source) {
    if (&destination == &source) return;
    // Every member is a value type, so assignment copies strings independently.
    destination = source;
}

void destroyGameState(GameState& r) {
    // Swapping with an empty temporary hands the buffer over to be freed, whereas clear() may keep
    // the capacity. The strings stay valid, so the record's own destructor can still run
    // afterwards.
    auto release = [](std::string& s) { std::string().swap(s); };
    for (auto& s : r.text)
        release(s);
    for (auto& s : r.help)
        release(s);
    for (auto& s : r.symbolName)
        release(s);
    release(r.verbWord);
    release(r.nounWord);
    release(r.matchedNoun);
    release(r.matchedVerb);
    release(r.commandLine);
    for (auto& s : r.rawLines)
        release(s);
    release(r.slotField);
    release(r.statusLine);
}

std::string getTextById(int id) {
    if (id < 0 || id >= WorldTableSize) return "";
    return liveGame.text[id];
}

void setTextById(int id, const std::string& text) {
    if (id < 0 || id >= WorldTableSize) return;
    liveGame.text[id] = text;
}

// An unknown name reads as 0, just like a variable that holds 0.
int32_t getVariable(const std::string& name) {
    int slot = findVariableSlot(name);
    return slot < 0 ? 0 : liveGame.flag[slot];
}

void setVariable(const std::string& name, int32_t value) {
    int slot = findVariableSlot(name);
    // Writing to an unknown name does nothing, so a value just set may read back as 0.
    if (slot >= 0) liveGame.flag[slot] = value;
}

int32_t isVariableSet(const std::string& name) {
    return getVariable(name) != 0 ? 1 : 0;
}

int32_t getNounItemRoom(int noun) {
    if (noun < 0 || noun >= WorldTableSize) return 0;
    // The sign is dropped, so a stored -1 reads the place of item 1. Widening to 64 bits first
    // keeps the most negative 32-bit value from overflowing.
    int64_t item = std::llabs(static_cast<int64_t>(liveGame.nounItem[noun]));
    // The 0 returned here is also a valid room id, so callers cannot tell the two apart.
    if (item >= WorldTableSize) return 0;
    return liveGame.itemRoom[item];
}

int32_t itemRoomOfNounChecked(int noun) {
    return getNounItemRoom(noun);
}
