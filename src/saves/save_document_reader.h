// Reading save documents back: the whole-file reader, the key scanner with its
// number, table and string readers, and the check of a freshly written document.
// Positions are 1-based; 0 means nothing was found.
#pragma once

#include <cstdint>
#include <string>

struct GameState;

constexpr size_t SaveFileMaxBytes = 8388608;

// "" when the file cannot be opened or holds 0, 1 or more than 8 MiB bytes.
std::string readWholeFile(const std::string& path);
// Position of the first byte of the key's value, 0 when the key or its colon is missing.
size_t findJsonKeyValue(const std::string& document, const std::string& key);
std::string peekJsonChar(const std::string& document, size_t& position);
double parseJsonNumber(const std::string& document, size_t& position);
std::string parseJsonString(const std::string& document, size_t& position);
// Nearest integer, ties to even; outside the int32 range, -2147483648.
int32_t jsonNumberToInt32(double value);
bool readJsonIntArray(const std::string& document, const std::string& key, int32_t* table);
bool readRoomWallArray(const std::string& document, GameState& record);
bool validateSaveDocument(const std::string& document);
bool verifySaveText(const std::string& document);
