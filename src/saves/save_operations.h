// The four operations behind the Save / Load panel's buttons. Each reports its
// outcome in liveGame.statusLine and logs its successes.
#pragma once

#include <string>

struct GameState;

// Writes, verifies and backs up; the slot always keeps a complete document.
void saveSlot(const std::string& name);
void loadSlot(const std::string& name);
void deleteSlot(const std::string& name);
void resetToNewGame();

// The load's reading of one document into a record that holds a copy of the
// live game: false, with the record partly overwritten, when a table fails.
bool loadSaveDocumentInto(const std::string& document, GameState& record);
