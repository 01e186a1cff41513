/*
 * Cuts a comma-separated line into fields with one scanner that tracks quotes, and tests whether a
 * cell is a plain number. Picking a field and counting fields share the scan, so both agree on
 * which commas separate.
 */
#include "tables/csv_line_reader.h"

namespace {
// One scan serves both the field and the count. Stops once field `wanted` is
// complete (wanted < 0 scans the whole line). Returns the separating commas.
int32_t scanCsvLine(const std::string& line, int32_t wanted, std::string* field, bool* openQuote) {
    bool inQuotes = false;
    int32_t index = 0;
    const size_t n = line.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = line[i];
        if (c == '"') {
            if (!inQuotes) {
                inQuotes = true;
            } else if (i + 1 < n && line[i + 1] == '"') {
                // Inside quotes a doubled quote stands for one literal quote: the cell "a""b" in
                // its outer quotes gives a"b.
                if (index == wanted && field) field->push_back('"');
                ++i;
            } else {
                inQuotes = false;
            }
        } else if (c == ',' && !inQuotes) {
            // With wanted at -1 this never matches, so a count runs to the end of the line and
            // sees whether a quote stayed open.
            if (index == wanted) break;
            ++index;
        } else if (index == wanted && field) {
            field->push_back(c);
        }
    }
    if (openQuote) *openQuote = inQuotes;
    return index;
}
} // namespace

std::string csvField(const std::string& line, int32_t n) {
    std::string field;
    if (n < 0) return field;
    scanCsvLine(line, n, &field, nullptr);
    return field;
}

int32_t csvFieldCount(const std::string& line) {
    bool open = false;
    const int32_t commas = scanCsvLine(line, -1, nullptr, &open);
    return open ? 0 : commas + 1;
}

bool isDigitString(const std::string& text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool isSignedDigitString(const std::string& text) {
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) return isDigitString(text.substr(1));
    return isDigitString(text);
}
