// Loading the ten game data tables of one directory into the live record.
#pragma once

#include <string>

// The directory of the last data-set load, kept for the reset to a new game.
extern std::string csvDirectory;

// Loads PATH, SYMB, FONT, HELP, TEXT, FLAG, ROOM, VERB, NOUN and ITEM from
// <directory>/<NAME>.CSV in that order, stopping at the first bad table. True
// when all loaded and the essentials (glyphs 32 and 65, help line 26) exist.
bool loadCsvDataset(const std::string& directory);

// Rebuilds liveFont from the live record's glyph bitmaps, proportionally.
void buildLiveFont();
