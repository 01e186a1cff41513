// The one door through which a submitted command line reaches the adventure.
#pragma once

#include <string>

// The last submitted line exactly as typed; the matcher echoes it when a word
// matches nothing.
extern std::string lastCommandText;

// Answers a pending question, opens the Save / Load panel for a panel word, or
// runs the line as a game command.
void interpretCommand(const std::string& line);
// interpretCommand unless the game has ended.
void submitCommand(const std::string& line);

// Opens the Save / Load panel for a typed panel word.
void openSaveLoadPanelFromCommand();
