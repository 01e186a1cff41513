// Helpers shared by the microcode compilers, and the command-text normaliser.
#pragma once

#include <cstdint>
#include <new>
#include <string>

#include "core/text_file_lines.h"

std::string getMicrocodeField(const std::string& line, int n);
int32_t parseBoundedNumber(const std::string& text, int64_t maximum);
uint32_t parseRgbColor(const std::string& text);
// 0 to 15 for a hexadecimal digit of either letter case, else -1.
int hexDigitValue(char c);
std::string normalizeCommandText(const std::string& text);

// Blanks (code 32 only) removed at both ends.
std::string trimBlanks(const std::string& text);
// The letters a to z become A to Z; nothing else changes.
std::string upperCaseAscii(const std::string& text);

// The next line of a microcode file as the shared syntax defines them: trimmed,
// with empty and "#" lines left out.
TextLineStatus readMicrocodeLine(TextFileLines& reader, std::string& line);

enum MicrocodeReadResult : int {
    MicrocodeLinesAccepted, // every line was accepted up to the end of the file
    MicrocodeLineRefused,   // a line was refused; nothing after it was read
    MicrocodeNotOpened,
    MicrocodeNotRead, // the file opened but could not be read to its end
};

// Hands the microcode file's lines in order to accept (a callable taking the
// line, false to refuse it) until one is refused, then closes the file.
template <typename Accept>
MicrocodeReadResult readMicrocodeFile(const std::string& path, Accept accept) {
    TextFileLines reader;
    if (!openTextFileLines(reader, path)) return MicrocodeNotOpened;
    std::string line;
    TextLineStatus status = TextLineEnd;
    bool refused = false;
    try {
        while (!refused && (status = readMicrocodeLine(reader, line)) == TextLineRead)
            refused = !accept(line);
    } catch (const std::bad_alloc&) {
        // A line so long that the copies taken apart from it no longer fit:
        // the file is as unusable as one that cannot be read.
        refused = false;
        status = TextLineFailed;
    }
    closeTextFileLines(reader);
    if (refused) return MicrocodeLineRefused;
    return status == TextLineEnd ? MicrocodeLinesAccepted : MicrocodeNotRead;
}
