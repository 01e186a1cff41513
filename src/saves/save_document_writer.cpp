/*
 * Builds the save document as text from the live record and appends it to the caller's string.
 * Small helpers format numbers and comma lists; the document function calls them in a fixed key
 * order and writes the remaining brackets, commas and CR LF itself. Table keys and transcript
 * lines share one quoting function, so a quote or line break in the transcript cannot break the
 * JSON around it.
 */
#include "saves/save_document_writer.h"

#include "core/game_clock.h"
#include "core/game_state.h"

#include <charconv>

namespace {
template <typename T> void appendNumber(std::string& output, T value) {
    // Twenty-four characters hold any 64-bit integer, at most 20 with its sign, and any double in
    // shortest form. No terminating zero is written, so the length comes from result.ptr.
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof(digits), value);
    output.append(digits, result.ptr);
}

void appendValues(std::string& output, const int32_t* values, int count) {
    for (int i = 0; i < count; ++i) {
        if (i > 0) output += ',';
        appendNumber(output, values[i]);
    }
}
} // namespace

std::string jsonQuoteString(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    for (char c : text) {
        // Where char is signed, bytes from 128 up would be negative and fall under the test for
        // less than 32; as unsigned values they pass through unchanged.
        const unsigned char byte = static_cast<unsigned char>(c);
        switch (byte) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            if (byte < 32) {
                quoted += "\\u00";
                quoted += hex[byte >> 4];
                quoted += hex[byte & 15];
            } else {
                quoted += c;
            }
        }
    }
    quoted += '"';
    return quoted;
}

void writeJsonIntArray(std::string& output, const std::string& key, const int32_t* values) {
    output += jsonQuoteString(key);
    output += ":[";
    appendValues(output, values, WorldTableSize);
    output += "],\r\n";
}

void writeSaveDocument(std::string& output) {
    const GameState& g = liveGame;
    output.reserve(output.size() + 96 * 1024);
    output += "{\"ok\":true,\"engine\":\"Quorvex\",\r\n";
    output += "\"format\":\"2026-0517-1418\",\"state\":{\r\n";
    writeJsonIntArray(output, "flag", g.flag);
    writeJsonIntArray(output, "roomDesc", g.roomDesc);
    output += jsonQuoteString("roomWall");
    output += ":[";
    for (int room = 0; room < WorldTableSize; ++room) {
        if (room > 0) output += ',';
        output += '[';
        appendValues(output, g.roomWall[room], RoomWallColumns);
        output += ']';
    }
    output += "],\r\n";
    writeJsonIntArray(output, "verb", g.verb);
    writeJsonIntArray(output, "verbAlias", g.verbAlias);
    writeJsonIntArray(output, "noun", g.noun);
    writeJsonIntArray(output, "nounAlias", g.nounAlias);
    writeJsonIntArray(output, "nounItem", g.nounItem);
    writeJsonIntArray(output, "itemDesc", g.itemDesc);
    writeJsonIntArray(output, "itemRoom", g.itemRoom);
    output += "\"elapsedMs\":";
    appendNumber(output, getGameClockMilliseconds());
    output += ",\r\n\"turns\":";
    appendNumber(output, g.turns);
    output += g.ended != 0 ? ",\r\n\"ended\":true,\r\n" : ",\r\n\"ended\":false,\r\n";
    output += "\"rawLines\":[";
    // A count above TranscriptCapacity would read past rawLines; a negative one gives an empty
    // array.
    const int lines = g.rawLineCount < 0                    ? 0
                      : g.rawLineCount > TranscriptCapacity ? TranscriptCapacity
                                                            : g.rawLineCount;
    for (int i = 0; i < lines; ++i) {
        if (i > 0) output += ',';
        output += jsonQuoteString(g.rawLines[i]);
    }
    output += "],\r\n\"bufferRoll\":";
    appendNumber(output, g.bufferRoll);
    // The screen kept is the one beneath the panel, since activeScreen is the panel itself while
    // it is open.
    output += g.returnScreen != 0 ? ",\r\n\"screenMode\":\"game\"\r\n"
                                  : ",\r\n\"screenMode\":\"help\"\r\n";
    output += "}}\r\n";
}
