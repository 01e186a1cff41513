// The graphics microcode: which drawing opcodes may be queued.
#pragma once

#include <string>

// Fills graphics.declared; false with fault 10 (cannot be opened) or 11 (rejected).
bool compileGraphicsMicrocode(const std::string& path);
// Field 0 (the keyword, upper-cased) or field 1 (the number) of a trimmed line.
std::string getGraphicsMicrocodeField(const std::string& line, int n);
