// Reading a data or microcode file one line at a time through the C library,
// so that memory follows the longest line and a reader can stop anywhere.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Bytes fetched from the file at a time.
constexpr size_t TextFileChunkBytes = 16384;

enum TextLineStatus : int {
    TextLineRead,   // a line was read
    TextLineEnd,    // the file holds no further line
    TextLineFailed, // the file could not be read, or the line could not be held
};

struct TextFileLines {
    std::FILE* file = nullptr;
    size_t next = 0;   // the first byte of chunk not yet handed out
    size_t filled = 0; // the bytes of chunk that hold the file's content
    char chunk[TextFileChunkBytes];
};

// Opens the file for reading; false when it cannot be opened.
bool openTextFileLines(TextFileLines& reader, const std::string& path);
// The next line, without its LF and without a CR just before the LF; any other
// CR, NUL bytes and a byte-order mark are ordinary bytes. The last line needs
// no line end.
TextLineStatus readTextFileLine(TextFileLines& reader, std::string& line);
// Closes the file; nothing happens when it is closed already.
void closeTextFileLines(TextFileLines& reader);
