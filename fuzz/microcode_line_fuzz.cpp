// Arbitrary bytes through the microcode line helpers and the command-text
// normaliser: none may crash, and each result must keep the shape its callers
// rely on (trimmed fields, bounded numbers, opaque colours, single blanks).
#include "fuzz_scratch_file.h"
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/microcode_line.h"
#include "core/text_file_lines.h"

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

bool isTrimmed(const std::string& s) {
    return s.empty() || (s.front() != ' ' && s.back() != ' ');
}

std::string withoutBlanks(const std::string& s, bool tabsToo) {
    std::string out;
    for (char c : s)
        if (c != ' ' && !(tabsToo && c == '\t')) out += c;
    return out;
}

// Field n split the plain way, to hold the helper to the "|" syntax.
std::string referenceField(const std::string& line, int n) {
    size_t start = 0;
    for (int i = 0; i < n; i++) {
        size_t bar = line.find('|', start);
        if (bar == std::string::npos) return "";
        start = bar + 1;
    }
    size_t bar = line.find('|', start);
    std::string field =
        line.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    size_t a = field.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return field.substr(a, field.find_last_not_of(' ') - a + 1);
}

// The file's kept lines split the plain way, from the bytes in memory.
std::vector<std::string> referenceMicrocodeLines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t lf = bytes.find('\n', start);
        size_t end = lf == std::string::npos ? bytes.size() : lf;
        if (end > start && lf != std::string::npos && bytes[end - 1] == '\r') --end;
        const std::string line = trimBlanks(bytes.substr(start, end - start));
        if (!line.empty() && line[0] != '#') lines.push_back(line);
        if (lf == std::string::npos) break;
        start = lf + 1;
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::string normal = normalizeCommandText(text);
    require(isTrimmed(normal));
    require(normal.find('\t') == std::string::npos && normal.find("  ") == std::string::npos);
    require(withoutBlanks(normal, false) == withoutBlanks(text, true));
    require(normalizeCommandText(normal) == normal);

    const std::string trimmed = trimBlanks(text);
    require(isTrimmed(trimmed) && text.find(trimmed) != std::string::npos);

    const std::string upper = upperCaseAscii(text);
    require(upper.size() == text.size());
    for (size_t i = 0; i < text.size(); i++) {
        const char c = text[i];
        require(upper[i] == ((c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c));
    }

    for (int n = 0; n < 5; n++)
        require(getMicrocodeField(text, n) == referenceField(text, n));

    const int64_t maxima[] = {0, 1, 255, 65535, 2147483647};
    for (int64_t maximum : maxima) {
        const int32_t value = parseBoundedNumber(text, maximum);
        require(value == -1 || (value >= 0 && value <= maximum));
        if (value >= 0)
            require(!text.empty() && text.find_first_not_of("0123456789") == std::string::npos);
    }
    require((parseRgbColor(text) & 0xFF000000u) == 0xFF000000u);

    // The same bytes as a microcode file, read in chunks: the kept lines are
    // those of the plain split at LF (a CR before it dropped), trimmed, without
    // empty and comment lines, wherever the chunks happen to cut.
    std::FILE* file = std::fopen(fuzzScratchFile().c_str(), "wb");
    require(file != nullptr);
    require(std::fwrite(data, 1, size, file) == size);
    std::fclose(file);
    TextFileLines reader;
    require(openTextFileLines(reader, fuzzScratchFile()));
    std::vector<std::string> lines;
    std::string line;
    TextLineStatus status;
    while ((status = readMicrocodeLine(reader, line)) == TextLineRead)
        lines.push_back(line);
    closeTextFileLines(reader);
    require(status == TextLineEnd);
    for (const std::string& kept : lines) {
        require(!kept.empty() && kept[0] != '#' && isTrimmed(kept));
        require(kept.find('\n') == std::string::npos);
    }
    require(lines == referenceMicrocodeLines(text));
    return 0;
}
