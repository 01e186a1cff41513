// The system's one log writer, and the lines that open every run.
#pragma once

#include <string>

extern std::string startupLogPath;

void appendStartupLog(const std::string& message);
void openStartupLog();
void logConsoleAtEntry();
