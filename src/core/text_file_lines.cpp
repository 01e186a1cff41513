#include "core/text_file_lines.h"

#include "platform/platform_services.h"

#include <cstring>
#include <new>
#include <stdexcept>

bool openTextFileLines(TextFileLines& reader, const std::string& path) {
    reader.file = platformOpenFile(path, "rb");
    reader.next = 0;
    reader.filled = 0;
    return reader.file != nullptr;
}

TextLineStatus readTextFileLine(TextFileLines& reader, std::string& line) {
    line.clear();
    bool begun = false;
    // A line too long for the memory left is a file that cannot be read: the
    // growing string's exception ends here, so no reader ever sees one.
    try {
        for (;;) {
            if (reader.next == reader.filled) {
                if (!reader.file) return begun ? TextLineRead : TextLineEnd;
                reader.next = 0;
                reader.filled = std::fread(reader.chunk, 1, TextFileChunkBytes, reader.file);
                if (reader.filled == 0) {
                    if (std::ferror(reader.file)) return TextLineFailed;
                    return begun ? TextLineRead : TextLineEnd;
                }
            }
            const char* from = reader.chunk + reader.next;
            const size_t left = reader.filled - reader.next;
            const void* lf = std::memchr(from, '\n', left);
            if (lf) {
                const size_t length = static_cast<size_t>(static_cast<const char*>(lf) - from);
                line.append(from, length);
                reader.next += length + 1;
                // The CR may have come at the end of the chunk before.
                if (!line.empty() && line.back() == '\r') line.pop_back();
                return TextLineRead;
            }
            line.append(from, left);
            reader.next = reader.filled;
            begun = true;
        }
    } catch (const std::bad_alloc&) {
        return TextLineFailed;
    } catch (const std::length_error&) {
        return TextLineFailed;
    }
}

void closeTextFileLines(TextFileLines& reader) {
    if (reader.file) std::fclose(reader.file);
    reader.file = nullptr;
    reader.next = 0;
    reader.filled = 0;
}
