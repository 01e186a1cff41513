// Cutting one table line into fields, and the digit tests of its cells.
#pragma once

#include <cstdint>
#include <string>

// Field n (from 0) of the line; "" when the line has fewer fields.
std::string csvField(const std::string& line, int32_t n);
// 1 + the separating commas; 0 when a quote is still open at the end.
int32_t csvFieldCount(const std::string& line);
bool isDigitString(const std::string& text);
// Digits with at most one leading "-" or "+".
bool isSignedDigitString(const std::string& text);
