// The one record that holds the whole running game, and the accessors through
// which the engine reads messages, named variables and item places.
#pragma once

#include <cstdint>
#include <string>

enum ScreenKind : int32_t {
    ScreenHelpSplash = 0,
    ScreenGame = 1,
    ScreenSaveLoadPanel = 2,
};

enum PendingPrompt : int32_t {
    PromptNone = 0,
    PromptSplash = 1,
    PromptQuit = 2,
    PromptScore = 3,
};

enum ContextMenuKind : int32_t {
    MenuNone = 0,
    MenuOutput = 1,
    MenuInput = 2,
};

enum ExitCode : int {
    ExitOk = 0,
    ExitDataError = 1,
    ExitStartupError = 2,
    ExitRenderError = 3,
};

constexpr int WorldTableSize = 1024;
constexpr int HelpTableSize = 256;
constexpr int SymbolTableSize = 256;
constexpr int RoomWallColumns = 7;
constexpr int GlyphBitsSize = 2048;
constexpr int TranscriptCapacity = 250;

struct GameState {
    // World tables, filled from the CSV tables; ids index them directly.
    std::string text[WorldTableSize];
    std::string help[HelpTableSize];
    int32_t flag[WorldTableSize];
    int32_t roomDesc[WorldTableSize];
    int32_t roomWall[WorldTableSize][RoomWallColumns];
    int32_t verb[WorldTableSize];
    int32_t verbAlias[WorldTableSize];
    int32_t noun[WorldTableSize];
    int32_t nounAlias[WorldTableSize];
    int32_t nounItem[WorldTableSize];
    int32_t itemDesc[WorldTableSize];
    int32_t itemRoom[WorldTableSize];

    // Named-variable names; entries 1 to symbolCount are in use.
    std::string symbolName[SymbolTableSize];
    int32_t symbolSlot[SymbolTableSize];
    int32_t symbolCount;

    // Font: byte (code * 8 + row), bit 7 the leftmost pixel.
    uint8_t glyphBits[GlyphBitsSize];
    uint8_t glyphLoaded[256];

    // The last game command.
    int32_t curRoom;
    int32_t curNoun;
    int32_t curVerb;
    std::string verbWord;
    std::string nounWord;
    std::string matchedNoun;
    std::string matchedVerb;

    // Progress and play clock.
    uint64_t turns;
    double clockSeconds;
    double clockStart;
    int32_t clockRunning;
    int32_t ended;
    ScreenKind activeScreen;
    PendingPrompt pendingPrompt;

    // Interface state.
    std::string commandLine;
    std::string rawLines[TranscriptCapacity];
    int32_t rawLineCount;
    int32_t bufferRoll;
    std::string slotField;
    ScreenKind returnScreen;
    int32_t resumeAfterPanel;
    int32_t resumeAfterPrompt;
    int32_t commandCaret;
    int32_t slotCaret;
    std::string statusLine;
    int32_t glyphToggle;
    int32_t outputAnchor;
    int32_t outputEnd;
    int32_t outputDragging;
    int32_t outputSelectionActive;
    int32_t inputAnchor;
    int32_t inputEnd;
    int32_t inputDragging;
    // First character of the active field's view when the drag began: the view
    // holds still under the pointer until the drag ends.
    int32_t inputDragView;
    int32_t menuOpen;
    ContextMenuKind menuKind;
    int32_t menuX;
    int32_t menuY;
    int32_t menuHover;
};

// The live record: zeroed before main runs, released when the process exits.
extern GameState liveGame;

void constructGameState(GameState& record);
void copyGameState(GameState& destination, const GameState& source);
void destroyGameState(GameState& record);

std::string getTextById(int id);
void setTextById(int id, const std::string& text);
int32_t getVariable(const std::string& name);
void setVariable(const std::string& name, int32_t value);
int32_t isVariableSet(const std::string& name);
int32_t getNounItemRoom(int noun);
int32_t itemRoomOfNounChecked(int noun);
