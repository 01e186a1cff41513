// Text in the bitmap font as drawing commands: one 2 x 2 RECT per lit font pixel.
#pragma once

#include <cstdint>
#include <string>

// Draws one line at (x, y), the top-left corner of its first glyph cell; CR and
// LF are drawn as their glyphs and nothing is clipped.
void drawText(int32_t x, int32_t y, const std::string& text, uint32_t color);
// Draws the first wrapped line of the text at a cell of the output text grid;
// nothing for a cell outside the grid.
void drawTextAtCell(int32_t column, int32_t row, const std::string& text);
