// The save document: 19 CR LF lines that carry the parts of the live record
// which play changes, written byte for byte the same way every time.
#pragma once

#include <cstdint>
#include <string>

// The text between double quotes, with quote, backslash and bytes 0 to 31 escaped.
std::string jsonQuoteString(const std::string& text);
// One whole line: the quoted key, ":[", 1024 values, "]," and CR LF.
void writeJsonIntArray(std::string& output, const std::string& key, const int32_t* values);
// Appends the whole document for the live record to output; changes nothing in the record.
void writeSaveDocument(std::string& output);
