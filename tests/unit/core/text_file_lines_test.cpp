#include "core/text_file_lines.h"

#include "unit/core/test_files.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every line of the file, and the status that ended the reading.
std::vector<std::string> fileLines(const std::string& path, TextLineStatus& ended) {
    std::vector<std::string> lines;
    TextFileLines reader;
    ended = TextLineFailed;
    if (!openTextFileLines(reader, path)) return lines;
    std::string line;
    while ((ended = readTextFileLine(reader, line)) == TextLineRead)
        lines.push_back(line);
    closeTextFileLines(reader);
    return lines;
}

struct LinesCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

TEST(TextFileLines, SplitsAtLfAndDropsOnlyTheCrJustBeforeIt) {
    const std::string chunk(TextFileChunkBytes - 1, 'a');
    const LinesCase cases[] = {
        {"Empty", "", {}},
        {"OneLineEnd", "\n", {""}},
        {"LastLineWithoutEnd", "a\nb", {"a", "b"}},
        {"CrLfAndEmptyLines", "a\r\n\r\n\nb\r\n", {"a", "", "", "b"}},
        {"LoneCrsStay", "a\rb\n\r\r\nc\r", {"a\rb", "\r", "c\r"}},
        // A text-mode read on Windows would end the file at byte 26.
        {"Byte26IsNoEnd", "a\032b\n\032\nc", {"a\032b", "\032", "c"}},
        {"NulAndByteOrderMarkAreBytes",
         std::string("\xEF\xBB\xBFx\0y\n\0", 8),
         {"\xEF\xBB\xBFx" + std::string(1, '\0') + "y", std::string(1, '\0')}},
        // The CR ends one chunk and its LF begins the next.
        {"CrLfAcrossChunks", chunk + "\r\nb", {chunk, "b"}},
        {"LineOfThreeChunks", chunk + chunk + chunk + "\n", {chunk + chunk + chunk}},
        {"LfEndsTheChunk", chunk + "\n", {chunk}},
    };
    TempDirectory dir;
    for (const LinesCase& c : cases) {
        const std::string path = dir / c.name;
        writeTestFile(path, c.bytes);
        TextLineStatus ended;
        EXPECT_EQ(fileLines(path, ended), c.lines) << c.name;
        EXPECT_EQ(ended, TextLineEnd) << c.name;
    }
}

TEST(TextFileLines, AMissingFileDoesNotOpenAndAFolderOpensButCannotBeRead) {
    TempDirectory dir;
    TextFileLines reader;
    EXPECT_FALSE(openTextFileLines(reader, dir / "absent"));
    // On Linux a folder opens as a file, and reading it fails.
    ASSERT_TRUE(openTextFileLines(reader, dir.str()));
    std::string line;
    EXPECT_EQ(readTextFileLine(reader, line), TextLineFailed);
    closeTextFileLines(reader);
}

} // namespace
