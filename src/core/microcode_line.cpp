/*
 * Cuts text into trimmed fields and turns plain text into numbers, colours or normalised words.
 * readMicrocodeLine pulls lines from the reader until one holds content, getMicrocodeField splits
 * such a line at its bars, and the parsers each take a whole text such as one field. Nothing is
 * kept between calls except the reader's own position.
 */
#include "core/microcode_line.h"

std::string trimBlanks(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    return text.substr(begin, end - begin);
}

std::string upperCaseAscii(const std::string& text) {
    std::string result = text;
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

// Fields count from 0, and a missing field reads the same as an empty one. For "a| b |c" and n =
// 1, the loop steps past one bar, the cut gives " b " and the result is "b".
std::string getMicrocodeField(const std::string& line, int n) {
    if (n < 0) return "";
    size_t start = 0;
    for (int i = 0; i < n; ++i) {
        size_t bar = line.find('|', start);
        if (bar == std::string::npos) return "";
        start = bar + 1;
    }
    size_t bar = line.find('|', start);
    size_t length = bar == std::string::npos ? std::string::npos : bar - start;
    return trimBlanks(line.substr(start, length));
}

// Digits only: a sign, a blank or empty text gives -1, which no accepted number can equal. With
// maximum 255, "256" builds 2, 25, 256 and is refused at the last step.
int32_t parseBoundedNumber(const std::string& text, int64_t maximum) {
    if (text.empty()) return -1;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
    }
    // Any value past both the maximum and int32 is refused, so stop accumulating
    // before it can overflow.
    const int64_t limit = maximum < INT32_MAX ? maximum : INT32_MAX;
    int64_t value = 0;
    for (char c : text) {
        value = value * 10 + (c - '0');
        if (value > limit) return -1;
    }
    return static_cast<int32_t>(value);
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Stops at the first character that is no hexadecimal digit, so empty text gives opaque black. The
// top byte is forced to FF whatever the text held: "FF8000" gives 0xFFFF8000.
uint32_t parseRgbColor(const std::string& text) {
    uint32_t value = 0;
    for (char c : text) {
        const int digit = hexDigitValue(c);
        if (digit < 0) break;
        value = (value << 4) | static_cast<uint32_t>(digit);
    }
    return value | 0xFF000000u;
}

std::string normalizeCommandText(const std::string& text) {
    const std::string t = trimBlanks(text);
    std::string result;
    result.reserve(t.size());
    for (char c : t) {
        // Runs of blanks and tabs shrink to one blank; a leading tab, which trimBlanks leaves in
        // place, is dropped because result is still empty.
        if (c != ' ' && c != '\t')
            result.push_back(c);
        else if (!result.empty() && result.back() != ' ')
            result.push_back(' ');
    }
    // A tab at the end has become a blank by now, hence the second trim.
    return trimBlanks(result);
}

TextLineStatus readMicrocodeLine(TextFileLines& reader, std::string& line) {
    TextLineStatus status;
    while ((status = readTextFileLine(reader, line)) == TextLineRead) {
        line = trimBlanks(line);
        if (!line.empty() && line[0] != '#') break;
    }
    return status;
}
