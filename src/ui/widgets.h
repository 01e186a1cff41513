// Buttons, the context menu and the pointer geometry of the active input field.
#pragma once

#include <cstdint>
#include <string>

// A button of height ENTRY_HEIGHT with its label centred, cut to fit.
void drawButton(int32_t x, int32_t y, int32_t width, const std::string& label);

int32_t contextMenuEntryCount();
// Entry 0 to 2 under a window point, -1 for none or when no menu is open.
int32_t getContextMenuEntryAt(int32_t x, int32_t y);
bool isContextMenuEntryEnabled(int32_t entry);
void drawContextMenu();
void drawContextMenuIfOpen();

// The slot-name field on the Save / Load panel, else the command box.
bool isInInputField(int32_t x, int32_t y);
// Caret index in the active field under x, 0 to the field's length.
int32_t getInputCaretAt(int32_t x, int32_t y);

// Characters of the command line shown at once, and the first one shown.
int32_t commandLineWindowChars();
int32_t commandLineWindowOffset();
// The panel's left edge, and the first slot-name character shown.
int32_t savePanelLeft();
int32_t slotFieldWindowStart();
// The first character shown of the active field (slot name or command line).
// Both views follow the caret, but hold still while a drag in the field runs.
int32_t activeFieldWindowStart();

constexpr int32_t SlotFieldVisibleChars = 22;
