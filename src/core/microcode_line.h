// Helpers shared by the microcode compilers, and the command-text normaliser.
#pragma once

#include <cstdint>
#include <string>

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

#include <vector>

// Reads a microcode file's lines as the shared syntax defines them: split at LF
// (a CR before it dropped), trimmed, empty and "#" lines left out. False when
// the file cannot be opened.
bool readMicrocodeLines(const std::string& path, std::vector<std::string>& lines);
