/*
 * Turns a text of VERSION and BIND lines into a table of action routines, then runs the routine of
 * a given slot. compileActionMicrocode clears verbActions and passes each line to compileLine,
 * which finds the routine by name and fills one slot; runBoundAction reads the same table. Before
 * a successful compile, empty slots all lead to actTake.
 */
#include "adventure/action_microcode.h"

#include "adventure/actions_looking.h"
#include "adventure/actions_movement.h"
#include "adventure/actions_puzzles.h"
#include "adventure/actions_taking.h"
#include "adventure/score_and_endings.h"
#include "core/microcode_line.h"

VerbActionTable verbActions;

namespace {
struct NamedAction {
    const char* name;
    ActionRoutine routine;
};

// Looked up in this order.
const NamedAction namedActions[] = {
    {"TAKE", actTake},
    {"MOVE", actMove},
    {"OPEN", actOpen},
    {"READ", actRead},
    {"INVENTORY", actInventory},
    {"QUIT", actQuit},
    {"DROP", actDrop},
    {"SAY", actSay},
    {"POUR", actPour},
    {"FILL", actFill},
    {"UNLOCK", actUnlock},
    {"LOOK", actLook},
    {"GO", actGo},
    {"NORTH", actNorth},
    {"SOUTH", actSouth},
    {"EAST", actEast},
    {"WEST", actWest},
    {"SCORE", actScore},
    {"TURN", actTurn},
    {"JUMP", actJump},
    {"SWIM", actSwim},
    {"FIX", actFix},
    {"INSPECT", actInspect},
};

constexpr int MinimumBindCount = 23;

void clearVerbActions() {
    for (auto& slot : verbActions.slots)
        slot = nullptr;
    verbActions.bindCount = 0;
}

// VERSION must come once, with value 1, ahead of the first BIND; any other keyword rejects the
// file.
bool compileLine(const std::string& line, bool& versionSeen) {
    std::string keyword = upperCaseAscii(getMicrocodeField(line, 0));
    if (keyword == "VERSION") {
        if (versionSeen || getMicrocodeField(line, 1) != "1") return false;
        versionSeen = true;
        return true;
    }
    if (keyword != "BIND" || !versionSeen) return false;
    // The highest slot is 255, so 256 comes back as -1 and is refused.
    int32_t slot = parseBoundedNumber(getMicrocodeField(line, 1), VerbSlotCount - 1);
    if (slot < 0) return false;
    ActionRoutine routine = findActionRoutine(getMicrocodeField(line, 2));
    // A slot cannot be bound twice, which keeps bindCount equal to the number of filled slots.
    if (routine == nullptr || verbActions.slots[slot] != nullptr) return false;
    verbActions.slots[slot] = routine;
    ++verbActions.bindCount;
    return true;
}
} // namespace

bool compileActionMicrocode(const std::string& path) {
    clearVerbActions();
    bool versionSeen = false;
    if (readMicrocodeFile(path, [&](const std::string& line) {
            return compileLine(line, versionSeen);
        }) != MicrocodeLinesAccepted)
        return false;
    // Slots are counted, not distinct names: one action may fill several.
    return versionSeen && verbActions.bindCount >= MinimumBindCount;
}

ActionRoutine findActionRoutine(const std::string& name) {
    std::string wanted = upperCaseAscii(trimBlanks(name));
    for (const NamedAction& action : namedActions) {
        if (wanted == action.name) return action.routine;
    }
    return nullptr;
}

void runBoundAction(int32_t slot) {
    ActionRoutine routine = nullptr;
    if (slot >= 0 && slot < VerbSlotCount) routine = verbActions.slots[slot];
    (routine != nullptr ? routine : actTake)();
}
