// Editing, caret and selection of the active input field: the command line, or
// the slot-name field while the Save / Load panel is open.
#pragma once

#include <cstdint>
#include <string>

constexpr int CommandLineMaxLength = 250;
constexpr int SlotFieldMaxLength = 64;

void getInputSelectionRange(int32_t& start, int32_t& end);
std::string sanitizePastedText(const std::string& text);
void insertIntoInputField(const std::string& text);
void insertTextAtCaret(const std::string& text);
void editInputField(uint8_t action, int32_t shift);

int32_t inputFieldMaxLength();
int32_t getInputCaret();
void setInputCaret(int32_t caret);
void collapseInputSelection();
// The Save / Load panel is open, so its slot-name field is the active one.
bool isSaveLoadPanelOpen();
// The active field's text: the slot-name field on the panel, else the command line.
std::string& activeInputField();
