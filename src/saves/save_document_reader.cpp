#include "saves/save_document_reader.h"

#include "core/game_state.h"
#include "core/microcode_line.h"
#include "platform/platform_services.h"
#include "saves/save_document_writer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isNumberByte(char c) {
    return isDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Some C libraries take time that grows with the square of a long run of digits
// to convert it, so a run longer than this is cut to its significant digits
// first. 800 of them keep every result: a double has at most 767 significant
// digits, and a point halfway between two at most 768, as (2^53 - 1) * 2^-1075.
constexpr size_t NumberDigitsKept = 800;

// The same number as the longest decimal prefix of the run, in at most about
// 820 bytes: sign, "0.", the significant digits (a 1 after them when a nonzero
// digit was cut, so that rounding still sees it) and an exponent, which is
// clamped where the value is already infinite or zero whatever follows.
std::string boundedDecimal(const std::string& run) {
    if (run.size() <= NumberDigitsKept) return run;
    size_t i = 0;
    std::string text;
    if (run[i] == '+' || run[i] == '-') text += run[i++];
    std::string digits;
    bool anyDigit = false, cut = false;
    int64_t scale = 0; // the value is 0.<digits> times ten to this
    auto take = [&](char c, bool fraction) {
        anyDigit = true;
        if (digits.empty() && c == '0') {
            if (fraction) --scale;
            return;
        }
        if (!fraction) ++scale;
        if (digits.size() < NumberDigitsKept) {
            digits += c;
        } else if (c != '0') {
            cut = true;
        }
    };
    for (; i < run.size() && isDigit(run[i]); ++i)
        take(run[i], false);
    if (i < run.size() && run[i] == '.')
        for (++i; i < run.size() && isDigit(run[i]); ++i)
            take(run[i], true);
    if (!anyDigit) return "0";
    if (digits.empty()) return text + "0";
    if (i < run.size() && (run[i] == 'e' || run[i] == 'E')) {
        size_t j = i + 1;
        const bool negative = j < run.size() && run[j] == '-';
        if (j < run.size() && (run[j] == '-' || run[j] == '+')) ++j;
        int64_t exponent = 0;
        for (; j < run.size() && isDigit(run[j]); ++j)
            if (exponent < 1000000000) exponent = exponent * 10 + (run[j] - '0');
        scale += negative ? -exponent : exponent;
    }
    if (scale > 99999) scale = 99999;
    if (scale < -99999) scale = -99999;
    return text + "0." + digits + (cut ? "1" : "") + "e" + std::to_string(scale);
}

// The byte at a 1-based position; the caller keeps it within the document.
char at(const std::string& document, size_t position) {
    return document[position - 1];
}

bool within(const std::string& document, size_t position) {
    return position >= 1 && position <= document.size();
}

// Index just past a string whose opening quote is at index `open`, stepping over
// escapes exactly as parseJsonString does, so that both agree on where it ends.
size_t skipString(const std::string& document, size_t open) {
    size_t i = open + 1;
    while (i < document.size()) {
        if (document[i] == '"') return i + 1;
        if (document[i] == '\\') {
            ++i;
            if (i < document.size() && document[i] == 'u') i += 4;
        }
        ++i;
    }
    return document.size();
}

// Index of the key pattern where it opens a string outside every other string
// and the next colon after it comes before any further quote: the key stands
// as a member name, not as a string value that merely reads the same. The look
// for the colon stops at the next quote, where the scan goes on anyway, so each
// byte is read a fixed number of times however often the key's name appears.
size_t findMemberName(const std::string& document, const std::string& pattern) {
    size_t i = 0;
    while (i < document.size()) {
        if (document[i] != '"') {
            ++i;
            continue;
        }
        if (document.compare(i, pattern.size(), pattern) == 0) {
            const size_t next = document.find_first_of(":\"", i + pattern.size());
            if (next != std::string::npos && document[next] == ':') return i;
        }
        i = skipString(document, i);
    }
    return std::string::npos;
}

bool expect(const std::string& document, size_t& position, const char* wanted) {
    return peekJsonChar(document, position) == wanted;
}
} // namespace

std::string readWholeFile(const std::string& path) {
    std::FILE* file = platformOpenFile(path, "rb");
    if (!file) return "";
    std::string bytes;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
    if (length > 1 && static_cast<unsigned long>(length) <= SaveFileMaxBytes &&
        std::fseek(file, 0, SEEK_SET) == 0) {
        bytes.resize(static_cast<size_t>(length));
        if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) bytes.clear();
    }
    std::fclose(file);
    return bytes;
}

size_t findJsonKeyValue(const std::string& document, const std::string& key) {
    const std::string pattern = jsonQuoteString(key);
    size_t found = findMemberName(document, pattern);
    // Documents from other tools may put other text, quotes included, between
    // a key and its colon: there the first occurrence anywhere is taken.
    if (found == std::string::npos) found = document.find(pattern);
    if (found == std::string::npos) return 0;
    const size_t colon = document.find(':', found + pattern.size());
    if (colon == std::string::npos) return 0;
    size_t position = colon + 2;
    while (within(document, position)) {
        const char c = at(document, position);
        if (c != ' ' && c != '\n' && c != '\r') break;
        ++position;
    }
    return position;
}

std::string peekJsonChar(const std::string& document, size_t& position) {
    if (position == 0) return "";
    while (within(document, position) && isBlank(at(document, position)))
        ++position;
    if (!within(document, position)) return "";
    return std::string(1, at(document, position));
}

double parseJsonNumber(const std::string& document, size_t& position) {
    const size_t start = position;
    while (within(document, position) && isNumberByte(at(document, position)))
        ++position;
    if (start == 0 || position == start) return 0.0;
    // The run holds only number bytes, so strtod reads its longest decimal prefix
    // and never sees a hexadecimal, infinity or NaN form.
    const std::string run = document.substr(start - 1, position - start);
    return std::strtod(boundedDecimal(run).c_str(), nullptr);
}

std::string parseJsonString(const std::string& document, size_t& position) {
    if (!expect(document, position, "\"")) return "";
    ++position;
    std::string text;
    while (within(document, position)) {
        char c = at(document, position);
        if (c == '"') {
            ++position;
            break;
        }
        if (c == '\\') {
            ++position;
            if (!within(document, position)) break;
            c = at(document, position);
            if (c == 'n') {
                c = '\n';
            } else if (c == 'r') {
                c = '\r';
            } else if (c == 't') {
                c = '\t';
            } else if (c == 'u') {
                unsigned value = 0;
                for (size_t k = 1; k <= 4 && within(document, position + k); ++k) {
                    const int digit = hexDigitValue(at(document, position + k));
                    if (digit < 0) break;
                    value = value * 16 + static_cast<unsigned>(digit);
                }
                position += 4;
                c = value < 256 ? static_cast<char>(value) : '?';
            }
        }
        text += c;
        ++position;
    }
    return text;
}

int32_t jsonNumberToInt32(double value) {
    const double rounded = std::nearbyint(value);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) return INT32_MIN;
    return static_cast<int32_t>(rounded);
}

bool readJsonIntArray(const std::string& document, const std::string& key, int32_t* table) {
    size_t position = findJsonKeyValue(document, key);
    if (position == 0 || !expect(document, position, "[")) return false;
    ++position;
    for (int count = 0;;) {
        if (expect(document, position, "]")) return false;
        const size_t before = position;
        const double value = parseJsonNumber(document, position);
        if (position == before) return false;
        table[count] = jsonNumberToInt32(value);
        const std::string next = peekJsonChar(document, position);
        if (next == ",") {
            ++position;
        } else if (next != "]") {
            return false;
        }
        if (++count == WorldTableSize) return expect(document, position, "]");
    }
}

bool readRoomWallArray(const std::string& document, GameState& record) {
    size_t position = findJsonKeyValue(document, "roomWall");
    if (position == 0 || !expect(document, position, "[")) return false;
    ++position;
    for (int row = 0; row < WorldTableSize; ++row) {
        if (!expect(document, position, "[")) return false;
        ++position;
        for (int column = 0; column < RoomWallColumns; ++column) {
            peekJsonChar(document, position);
            const size_t before = position;
            const double value = parseJsonNumber(document, position);
            if (position == before) return false;
            record.roomWall[row][column] = jsonNumberToInt32(value);
            if (column < RoomWallColumns - 1) {
                if (!expect(document, position, ",")) return false;
                ++position;
            }
        }
        if (!expect(document, position, "]")) return false;
        ++position;
        if (row == WorldTableSize - 1) return expect(document, position, "]");
        if (!expect(document, position, ",")) return false;
        ++position;
    }
    return false;
}

bool validateSaveDocument(const std::string& document) {
    size_t end = document.size();
    while (end > 0 && isBlank(document[end - 1]))
        --end;
    if (end < 2 || document.compare(end - 2, 2, "}}") != 0) return false;
    if (document.find("\"engine\"") == std::string::npos) return false;
    if (document.find("\"Quorvex\"") == std::string::npos) return false;

    auto scratch = std::make_unique<GameState>();
    constructGameState(*scratch);
    GameState& g = *scratch;
    bool ok = readJsonIntArray(document, "flag", g.flag) &&
              readJsonIntArray(document, "roomDesc", g.roomDesc) &&
              readRoomWallArray(document, g) && readJsonIntArray(document, "verb", g.verb) &&
              readJsonIntArray(document, "verbAlias", g.verbAlias) &&
              readJsonIntArray(document, "noun", g.noun) &&
              readJsonIntArray(document, "nounAlias", g.nounAlias) &&
              readJsonIntArray(document, "nounItem", g.nounItem) &&
              readJsonIntArray(document, "itemDesc", g.itemDesc) &&
              readJsonIntArray(document, "itemRoom", g.itemRoom);
    for (const char* key : {"elapsedMs", "turns", "ended", "rawLines", "screenMode"})
        if (ok && findJsonKeyValue(document, key) == 0) ok = false;
    destroyGameState(g);
    return ok;
}

bool verifySaveText(const std::string& document) {
    return document.size() >= 100 && validateSaveDocument(document);
}
