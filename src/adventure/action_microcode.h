// The verb-action table: which action routine each verb id 0 to 255 runs, as
// bound by microcode/actions.mcode.
#pragma once

#include <cstdint>
#include <string>

// A game routine: it learns the command from the named variables and prints
// through the transcript.
using ActionRoutine = void (*)();

constexpr int VerbSlotCount = 256;

struct VerbActionTable {
    ActionRoutine slots[VerbSlotCount]; // nullptr where nothing is bound
    int32_t bindCount;                  // BIND lines accepted
};

// Filled once at start-up, then only read; never saved.
extern VerbActionTable verbActions;

// Empties the table, then binds the file's BIND lines. False when the file
// cannot be opened or breaks a rule; the slots bound before the bad line stay.
bool compileActionMicrocode(const std::string& path);
// The routine of one of the 23 action names (trimmed, any letter case), or nullptr.
ActionRoutine findActionRoutine(const std::string& name);
// Runs the routine bound to the slot; TAKE for an unbound slot or one out of range.
void runBoundAction(int32_t slot);
