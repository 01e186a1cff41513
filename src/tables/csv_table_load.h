// Reading one game data table file into the live record, with its checks.
#pragma once

#include <string>

enum CsvTableKind : int {
    CsvPath,
    CsvSymb,
    CsvFont,
    CsvHelp,
    CsvText,
    CsvFlag,
    CsvRoom,
    CsvVerb,
    CsvNoun,
    CsvItem,
    CsvTableKindCount,
};

// The upper-case name of a kind ("PATH" ... "ITEM"), "" for no kind.
const char* csvTableKindName(CsvTableKind kind);
// The kind of an upper-case name, or -1 when the name is no table.
int csvTableKindFromName(const std::string& name);
// Data rows the valid table holds exactly.
int csvTableRowCount(CsvTableKind kind);

// Loads one table file of the named kind into liveGame and logs one line.
// Returns the row count when the table is valid, -1 otherwise.
int loadCsvTable(const std::string& file, const std::string& kind);
