// The transcript of everything the game has said, and the help splash.
#pragma once

#include <string>

void appendTranscriptLine(const std::string& line);
void enterHelpSplash();
void clearTranscriptForPlay();
