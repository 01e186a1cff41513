/*
 * Reads one table file line by line, checks it against a fixed format and writes its rows into
 * liveGame. The loader expects a header, then an exact number of data rows, then an EOF marker,
 * and each row passes a column check before its cells are parsed and stored. Rows are stored as
 * they are read, so a table that fails late has already changed the record. Failures after the
 * file is opened go through one helper that closes the reader, logs the progress and returns -1.
 */
#include "tables/csv_table_load.h"

#include <cstdint>
#include <new>

#include "core/game_state.h"
#include "core/microcode_line.h"
#include "core/startup_log.h"
#include "core/text_file_lines.h"
#include "tables/csv_line_reader.h"

namespace {
// What a valid file of one kind must look like: the first cell of its header, the cells of each
// data row with the id included, and the exact number of data rows.
struct TableFormat {
    const char* name;
    const char* headerId;
    int columns;
    int rows;
};

// Indexed directly by CsvTableKind, so the entries must stay in the order of the enum.
constexpr TableFormat tableFormats[CsvTableKindCount] = {
    {"PATH", "00", 3, 9},  {"SYMB", "1", 2, 25}, {"FONT", "00", 2, 256}, {"HELP", "1", 2, 26},
    {"TEXT", "1", 2, 315}, {"FLAG", "1", 2, 25}, {"ROOM", "0", 6, 49},   {"VERB", "1", 3, 63},
    {"NOUN", "1", 4, 31},  {"ITEM", "1", 3, 28},
};

constexpr int MaxTableId = WorldTableSize - 1;
// Slot 0 stays unused because the count is raised before a symbol is stored, so the last slot is
// one below the array size.
constexpr int MaxStoredSymbols = SymbolTableSize - 1;

// A digits cell, trimmed, as a number; false when it is no digit string or
// leaves the 32-bit range (the tables only hold small numbers).
bool parseCell(const std::string& cell, bool allowSign, int32_t& value) {
    // After this test the text has at least one digit, so text[0] below is valid and a lone sign
    // has already been refused.
    const std::string text = trimBlanks(cell);
    if (allowSign ? !isSignedDigitString(text) : !isDigitString(text)) return false;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        i = 1;
    }
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        v = v * 10 + (text[i] - '0');
        // Checking after each digit keeps the 64-bit value far from overflow however long the cell
        // is. One more than INT32_MAX is let through here so that -2147483648 can be read; the
        // range test after the sign is applied refuses +2147483648.
        if (v > int64_t{INT32_MAX} + 1) return false;
    }
    if (negative) v = -v;
    if (v > INT32_MAX || v < INT32_MIN) return false;
    value = static_cast<int32_t>(v);
    return true;
}

// Two hexadecimal digits as a byte; -1 when either is not one.
int hexByte(const std::string& text, size_t at) {
    // Reads two characters without a bounds check, so the caller must have checked the length of
    // the text first.
    const int high = hexDigitValue(text[at]);
    const int low = hexDigitValue(text[at + 1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// SYMB is not among the listed types, so a manifest row of that type fails the table.
bool isManifestType(const std::string& type) {
    static const char* const listed[] = {"PATH", "FONT", "HELP", "TEXT", "FLAG",
                                         "NOUN", "VERB", "ITEM", "ROOM"};
    for (const char* name : listed)
        if (type == name) return true;
    return false;
}

bool checkManifestRow(const std::string& line) {
    const std::string type = upperCaseAscii(trimBlanks(csvField(line, 1)));
    const std::string name = upperCaseAscii(trimBlanks(csvField(line, 2)));
    if (!isManifestType(type)) return false;
    // A PATH row may carry any non-empty name, while every other type must name its own file, such
    // as ROOM with ROOM.CSV.
    if (type == "PATH") return !name.empty();
    return name == type + ".CSV";
}

// The FONT row: a two-character code and a sixteen-character bitmap, all hex.
bool storeFontRow(const std::string& line) {
    const std::string code = trimBlanks(csvField(line, 0));
    const std::string bits = trimBlanks(csvField(line, 1));
    if (code.size() != 2 || bits.size() != 16) return false;
    const int c = hexByte(code, 0);
    if (c < 0) return false;
    // All eight rows are decoded before anything is written, so a bad digit leaves the glyph in
    // the record as it was.
    uint8_t rows[8];
    for (int r = 0; r < 8; ++r) {
        const int b = hexByte(bits, static_cast<size_t>(r) * 2);
        if (b < 0) return false;
        rows[r] = static_cast<uint8_t>(b);
    }
    for (int r = 0; r < 8; ++r)
        liveGame.glyphBits[c * 8 + r] = rows[r];
    liveGame.glyphLoaded[c] = 1;
    return true;
}

// Checks the cells after the id and stores the row; false when a cell fails.
bool storeDataRow(CsvTableKind kind, const std::string& line, int32_t id) {
    GameState& g = liveGame;
    const bool inRange = id >= 0 && id <= MaxTableId;
    // Id 0 is accepted in every table with a numeric id, but its row is dropped except for SYMB,
    // which keeps the id as a value, and ROOM, which has a real entry 0.
    const bool stored = inRange && id >= 1;
    int32_t v[5] = {};
    switch (kind) {
    case CsvSymb: {
        const std::string name = upperCaseAscii(trimBlanks(csvField(line, 1)));
        // Symbols are appended in file order rather than placed by id, so they start after
        // whatever symbolCount already holds. A row with no name, or one that finds the table
        // full, is skipped but still counts as a valid row.
        if (inRange && !name.empty() && g.symbolCount >= 0 && g.symbolCount < MaxStoredSymbols) {
            ++g.symbolCount;
            g.symbolSlot[g.symbolCount] = id;
            g.symbolName[g.symbolCount] = name;
        }
        return true;
    }
    case CsvHelp:
        // Text cells are kept as cut, without the trimming that number cells get. An id beyond the
        // smaller help table is skipped and does not fail the row.
        if (stored && id < HelpTableSize) g.help[id] = csvField(line, 1);
        return true;
    case CsvText:
        if (stored) g.text[id] = csvField(line, 1);
        return true;
    case CsvFlag:
        if (!parseCell(csvField(line, 1), false, v[0])) return false;
        if (stored) g.flag[id] = v[0];
        return true;
    case CsvRoom:
        // All five cells must parse before the room is touched. The first four become walls 1 to
        // 4, leaving wall index 0 unwritten, and the fifth is the description number.
        for (int c = 0; c < 5; ++c)
            if (!parseCell(csvField(line, c + 1), false, v[c])) return false;
        if (inRange) {
            for (int c = 0; c < 4; ++c)
                g.roomWall[id][c + 1] = v[c];
            g.roomDesc[id] = v[4];
        }
        return true;
    case CsvVerb:
        if (!parseCell(csvField(line, 1), false, v[0]) ||
            !parseCell(csvField(line, 2), false, v[1]))
            return false;
        if (stored) {
            g.verb[id] = v[0];
            g.verbAlias[id] = v[1];
        }
        return true;
    case CsvNoun:
        // The last cell may carry a sign, unlike the first two; the last cell of ITEM is read the
        // same way.
        if (!parseCell(csvField(line, 1), false, v[0]) ||
            !parseCell(csvField(line, 2), false, v[1]) || !parseCell(csvField(line, 3), true, v[2]))
            return false;
        if (stored) {
            g.noun[id] = v[0];
            g.nounAlias[id] = v[1];
            g.nounItem[id] = v[2];
        }
        return true;
    case CsvItem:
        if (!parseCell(csvField(line, 1), false, v[0]) || !parseCell(csvField(line, 2), true, v[1]))
            return false;
        if (stored) {
            g.itemDesc[id] = v[0];
            g.itemRoom[id] = v[1];
        }
        return true;
    default:
        return false;
    }
}

// Checks one data row and stores it; false fails the table.
bool acceptDataRow(CsvTableKind kind, const std::string& line) {
    // An unclosed quote gives a count of 0, which matches no table, so such a line fails here too.
    if (csvFieldCount(line) != tableFormats[kind].columns) return false;
    if (kind == CsvPath) return checkManifestRow(line);
    // Two hex digits read as a decimal number always lie in 0 to 1023, so a
    // FONT row never fails on its id.
    if (kind == CsvFont) return storeFontRow(line);
    int32_t id = 0;
    if (!parseCell(csvField(line, 0), false, id)) return false;
    if (!storeDataRow(kind, line, id)) return false;
    return id >= 0 && id <= MaxTableId;
}

// A header has two cells whatever the width of the data rows. The first must equal the id of the
// format; the second must be digits except for FONT and PATH, where its content is not checked.
bool acceptHeader(CsvTableKind kind, const std::string& line) {
    if (csvFieldCount(line) != 2) return false;
    const bool named = kind == CsvFont || kind == CsvPath;
    std::string id = trimBlanks(csvField(line, 0));
    if (named) id = upperCaseAscii(id);
    if (id != tableFormats[kind].headerId) return false;
    return named || isDigitString(trimBlanks(csvField(line, 1)));
}

// Closes the file, then logs the failure with how far the reading got.
int failTable(TextFileLines& reader, const std::string& kind, const std::string& file, int rows,
              int expected, bool header, bool eof) {
    closeTextFileLines(reader);
    appendStartupLog("CSV ERROR kind=" + kind + " file=" + file + " rows=" + std::to_string(rows) +
                     " expected=" + std::to_string(expected) + " header=" + (header ? "1" : "0") +
                     " eof=" + (eof ? "1" : "0"));
    return -1;
}
} // namespace

const char* csvTableKindName(CsvTableKind kind) {
    // The upper bound also shuts out CsvTableKindCount itself, which is a valid enum value but has
    // no format entry.
    if (kind < 0 || kind >= CsvTableKindCount) return "";
    return tableFormats[kind].name;
}

int csvTableKindFromName(const std::string& name) {
    for (int k = 0; k < CsvTableKindCount; ++k)
        if (name == tableFormats[k].name) return k;
    return -1;
}

int csvTableRowCount(CsvTableKind kind) {
    if (kind < 0 || kind >= CsvTableKindCount) return 0;
    return tableFormats[kind].rows;
}

int loadCsvTable(const std::string& file, const std::string& kindName) {
    TextFileLines reader;
    if (!openTextFileLines(reader, file)) {
        appendStartupLog("CSV ERROR missing=" + file);
        return -1;
    }
    // The name is looked up after the file is open, so an unknown kind must leave through
    // failTable, which closes the reader.
    const int k = csvTableKindFromName(kindName);
    if (k < 0) return failTable(reader, kindName, file, 0, 0, false, false);
    const CsvTableKind kind = static_cast<CsvTableKind>(k);
    const int expected = tableFormats[kind].rows;
    bool headerSeen = false;
    int rows = 0;
    // A file that cannot be read to its marker fails like one that ends early;
    // so does a line so long that the copies taken apart from it no longer fit.
    try {
        std::string raw;
        // Any result other than a line read ends the loop and reaches the failure at the bottom,
        // so success is possible solely through the EOF marker.
        while (readTextFileLine(reader, raw) == TextLineRead) {
            const std::string line = trimBlanks(raw);
            // Blank lines are passed over anywhere and do not count as rows.
            if (line.empty()) continue;
            // The marker is tested before the header and the rows, in any letter case, so it is
            // never parsed as data. A file that starts with it fails for want of a header.
            if (upperCaseAscii(trimBlanks(csvField(line, 0))) == "EOF") {
                if (!headerSeen)
                    return failTable(reader, kindName, file, rows, expected, false, true);
                // Too few and too many rows both fail: a FLAG file with 24 rows before the marker
                // logs rows=24 expected=25 and returns -1.
                if (rows != expected)
                    return failTable(reader, kindName, file, rows, expected, true, true);
                // The lines after the marker are never read.
                closeTextFileLines(reader);
                appendStartupLog("CSV OK " + kindName + ": " + std::to_string(rows) +
                                 " rows file=" + file);
                return rows;
            }
            if (!headerSeen) {
                // The failure is logged with header=1 because a header line was found, even though
                // its content was refused.
                if (!acceptHeader(kind, line))
                    return failTable(reader, kindName, file, 0, expected, true, false);
                headerSeen = true;
                continue;
            }
            if (!acceptDataRow(kind, line))
                return failTable(reader, kindName, file, rows, expected, true, false);
            ++rows;
        }
    } catch (const std::bad_alloc&) {
    }
    return failTable(reader, kindName, file, rows, expected, headerSeen, false);
}
