// The output pane over the transcript (or the help lines on the splash): its
// text, its wrap, the scrolled view, the pointer hit tests and the copy.
#pragma once

#include "ui/font_metrics.h"

#include <cstdint>
#include <string>
#include <vector>

// The transcript lines (help lines on the splash, empty ones left out) joined by LF.
std::string getOutputPaneText();
void wrapOutputText(const std::string& text, std::vector<WrappedLine>& lines);
int32_t countWrappedOutputLines();
// Index of the first wrapped line shown, from bufferRoll and the screen.
int32_t firstVisibleOutputLine(int32_t lineCount);
bool isInOutputPane(int32_t x, int32_t y);
bool isPointerInOutputArea(int32_t x, int32_t y);
// Character position (0 to the text's length) under a window point.
int32_t getOutputCharIndexAt(int32_t x, int32_t y);
// Writes the output selection to the clipboard and logs the outcome.
void copyOutputSelection();
void copyOutputSelectionIfActive();
