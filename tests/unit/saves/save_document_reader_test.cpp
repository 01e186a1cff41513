/*
 * Checks the save reader from its smallest parts up: numbers, strings, key search, whole tables,
 * the file read and the validation of a complete document. The parsing helpers share one
 * convention: positions count from 1, a parser moves the position past what it consumed, and the
 * key search returns 0 for "not found". Tables are built as text by values() and rows(), while the
 * validation tests start from the real writer's output and damage one thing at a time. That output
 * comes from the global liveGame, which zeroDocument() sets up anew.
 */
#include "saves/save_document_reader.h"

#include "saves/save_document_writer.h"
#include "unit/saves/save_test_support.h"

#include <cmath>
#include <cstdlib>
#include <memory>

using save_test::SaveFolderTest;
using save_test::writeFile;

namespace {
// The separator goes only between entries: values(3) gives "1,1,1".
std::string values(int count, const std::string& value = "1", const std::string& separator = ",") {
    std::string list;
    for (int i = 0; i < count; ++i)
        list += (i ? separator : "") + value;
    return list;
}

// The row is repeated as a block, so the commas inside it do not matter to values().
std::string rows(int count, const std::string& row = "[1,2,3,4,5,6,7]") {
    return values(count, row);
}

// consumed is the number of characters the position must move by, which can be more than the part
// that makes up the value.
struct NumberCase {
    std::string text;
    int32_t expected;
    size_t consumed;
};

class JsonNumberToInt32 : public ::testing::TestWithParam<NumberCase> {};

TEST_P(JsonNumberToInt32, RoundsTiesToEvenAndSaturates) {
    const NumberCase& c = GetParam();
    // The bracket ends the number, as it would at the end of a list.
    const std::string document = c.text + "]";
    size_t position = 1;
    EXPECT_EQ(jsonNumberToInt32(parseJsonNumber(document, position)), c.expected);
    EXPECT_EQ(position, 1 + c.consumed);
}

// Values out of range give INT32_MIN, even large positive ones: 2147483647.5 is a tie that rounds
// to 2147483648, one too many. The whole run of number characters is consumed though only its
// start counts, so "12-3" gives 12 and moves by 4. "true" starts with no such character and moves
// by 0, which lets a caller notice it.
INSTANTIATE_TEST_SUITE_P(Cases, JsonNumberToInt32,
                         ::testing::Values(NumberCase{"1.5", 2, 3}, NumberCase{"2.5", 2, 3},
                                           NumberCase{"3.5", 4, 3}, NumberCase{"-1.5", -2, 4},
                                           NumberCase{"-0.5", 0, 4}, NumberCase{"1e3", 1000, 3},
                                           NumberCase{"+7", 7, 2},
                                           NumberCase{"3000000000", INT32_MIN, 10},
                                           NumberCase{"2147483647", INT32_MAX, 10},
                                           NumberCase{"-2147483648", INT32_MIN, 11},
                                           NumberCase{"2147483647.5", INT32_MIN, 12},
                                           NumberCase{"1e999", INT32_MIN, 5},
                                           NumberCase{"12-3", 12, 4}, NumberCase{"e5", 0, 2},
                                           NumberCase{"-", 0, 1}, NumberCase{"true", 0, 0}));

// Runs far longer than any number needs, as a damaged file may hold: the value
// is that of the whole run's decimal prefix, as this machine's strtod reads it.
TEST(ParseJsonNumber, LongRunsKeepTheirExactValue) {
    // This is 1 plus 2 to the power of -53, exactly midway between 1 and the next double. A single
    // digit after a thousand zeros decides the rounding, so a reader that cut long runs short
    // would get the second row wrong.
    const std::string halfway = "1.00000000000000011102230246251565404236316680908203125";
    const std::string zeros(1000, '0');
    const std::string runs[] = {
        halfway + zeros,       // a tie: rounds to even, 1
        halfway + zeros + "1", // just past the tie: the next double
        "0." + std::string(5000, '1'),
        std::string(1000, '7'),
        "-0." + std::string(5000, '0'),
        "0." + std::string(900, '0') + "5e901",
        "1" + std::string(900, '0') + "e-900",
        "1e" + zeros + "5",
        "-1e-" + std::string(1000, '9'),
        "12." + std::string(1000, '3') + "-4",
        std::string(1000, '.'),
        "--" + zeros,
    };
    for (const std::string& run : runs) {
        const std::string document = run + "]";
        size_t position = 1;
        const double value = parseJsonNumber(document, position);
        const double expected = std::strtod(run.c_str(), nullptr);
        EXPECT_EQ(value, expected) << run.substr(0, 60);
        // Negative zero equals zero in the comparison above, so the sign is compared separately
        // for runs such as "-0.000".
        EXPECT_EQ(std::signbit(value), std::signbit(expected)) << run.substr(0, 60);
        EXPECT_EQ(position, 1 + run.size());
    }
}

// Shared by the flat tables and the room walls. The name becomes part of the test's name, so it
// may hold only letters and digits.
struct ArrayCase {
    std::string name;
    std::string value;
    bool ok;
};

class ReadJsonIntArray : public ::testing::TestWithParam<ArrayCase> {};

// One comma after the last number is accepted, a second is not. "TrueInPlace" has 1024 entries in
// all, so it fails for the word and not for the count. The member "x" follows the value so that an
// unclosed list runs on into other text.
TEST_P(ReadJsonIntArray, NeedsExactly1024Numbers) {
    const std::string document = "{\"flag\":" + GetParam().value + ",\"x\":1}";
    auto table = std::make_unique<int32_t[]>(WorldTableSize);
    EXPECT_EQ(readJsonIntArray(document, "flag", table.get()), GetParam().ok);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadJsonIntArray,
    ::testing::Values(
        ArrayCase{"Empty", "[]", false}, ArrayCase{"V1023", "[" + values(1023) + "]", false},
        ArrayCase{"V1024", "[" + values(1024) + "]", true},
        ArrayCase{"V1024TrailingComma", "[" + values(1024) + ",]", true},
        ArrayCase{"V1025", "[" + values(1025) + "]", false},
        ArrayCase{"Blanks", " \t[\t" + values(1024, "\r\n1 ", " \t,\t") + " \t]", true},
        ArrayCase{"TrueInPlace", "[true," + values(1023) + "]", false},
        ArrayCase{"DoubleComma", "[" + values(1024) + ",,]", false},
        ArrayCase{"NotAList", "7", false}, ArrayCase{"Unclosed", "[" + values(1024), false}),
    [](const auto& info) { return info.param.name; });

TEST(ReadJsonIntArrayValues, StoresEachEntryConverted) {
    const std::string document = "\"t\":[-1.5,2.5,1e3," + values(1021, "0") + "]";
    auto table = std::make_unique<int32_t[]>(WorldTableSize);
    ASSERT_TRUE(readJsonIntArray(document, "t", table.get()));
    EXPECT_EQ(table[0], -2);
    EXPECT_EQ(table[1], 2);
    EXPECT_EQ(table[2], 1000);
    EXPECT_FALSE(readJsonIntArray(document, "missing", table.get()));
}

class ReadRoomWallArray : public ::testing::TestWithParam<ArrayCase> {};

// Stricter than the flat tables: a comma after the last row or after the seventh number is
// refused. "FlatList" has the right total, 1024 times 7 or 7168 numbers, but no rows.
TEST_P(ReadRoomWallArray, NeedsExactly1024RowsOfSeven) {
    const std::string document = "\"roomWall\":" + GetParam().value + ",\"verb\":[]";
    auto record = std::make_unique<GameState>();
    constructGameState(*record);
    EXPECT_EQ(readRoomWallArray(document, *record), GetParam().ok);
    if (GetParam().ok) {
        // The last cell of the last row, which shows that the rows were stored all the way to the
        // end.
        EXPECT_EQ(record->roomWall[1023][6], 7);
    }
    // Reached after a failed check too, because EXPECT does not leave the test; ASSERT here would
    // skip the clean-up.
    destroyGameState(*record);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadRoomWallArray,
    ::testing::Values(
        ArrayCase{"R1024", "[" + rows(1024) + "]", true},
        ArrayCase{"Blanks", "[ " + rows(1024, "\t[ 1 ,2,3,4,5,6, 7\r\n]") + " ]", true},
        ArrayCase{"R1023", "[" + rows(1023) + "]", false},
        ArrayCase{"CommaAfterLastRow", "[" + rows(1024) + ",]", false},
        ArrayCase{"RowOfSix", "[[1,2,3,4,5,6]," + rows(1023) + "]", false},
        ArrayCase{"RowOfEight", "[[1,2,3,4,5,6,7,8]," + rows(1023) + "]", false},
        ArrayCase{"CommaAfterSeventh", "[[1,2,3,4,5,6,7,]," + rows(1023) + "]", false},
        ArrayCase{"FlatList", "[" + values(7168) + "]", false}),
    [](const auto& info) { return info.param.name; });

struct StringCase {
    std::string document;
    std::string expected;
};

class ParseJsonString : public ::testing::TestWithParam<StringCase> {};

TEST_P(ParseJsonString, DecodesEscapes) {
    size_t position = 1;
    EXPECT_EQ(parseJsonString(GetParam().document, position), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseJsonString,
    ::testing::Values(StringCase{"\"\\u0041\"", "A"}, StringCase{"\"\\u00e9\"", "\xe9"},
                      StringCase{"\"\\u00E9\"", "\xe9"}, StringCase{"\"\\u0100\"", "?"},
                      StringCase{"\"\\u00zzAB\"", std::string("\0AB", 3)},
                      StringCase{"\"\\n\\r\\t\\\"\\\\\\/\\b\"", "\n\r\t\"\\/b"},
                      StringCase{"\t \"spaced\"", "spaced"},
                      StringCase{"\"to the end", "to the end"},
                      StringCase{"\"ends in \\", "ends in "}, StringCase{"\"\\u41", "A"},
                      StringCase{"x\"no\"", ""}));

TEST(ParseJsonString, LeavesThePositionPastTheClosingQuote) {
    const std::string document = "\"ab\",\"c\"";
    size_t position = 1;
    EXPECT_EQ(parseJsonString(document, position), "ab");
    // The string with its quotes fills positions 1 to 4, so 5 is the comma.
    EXPECT_EQ(position, 5u);
    size_t atComma = 5;
    // Where no string starts, the result is empty and the position stays put.
    EXPECT_EQ(parseJsonString(document, atComma), "");
    EXPECT_EQ(atComma, 5u);
}

// In the first row the colon is at 4 and three blanks follow, so the value is at 8. A tab is not
// skipped and its own position comes back. With nothing after the blanks the result is one past
// the end, so a caller has to expect a position without a character.
TEST(FindJsonKeyValue, SkipsSpacesAndLineEndsButNotTabsAfterTheColon) {
    EXPECT_EQ(findJsonKeyValue("\"k\": \r\n5", "k"), 8u);
    EXPECT_EQ(findJsonKeyValue("\"k\":\t5", "k"), 5u);
    EXPECT_EQ(findJsonKeyValue("\"k\":  ", "k"), 7u);
    EXPECT_EQ(findJsonKeyValue("\"k\" 5", "k"), 0u);
    EXPECT_EQ(findJsonKeyValue("\"j\":5", "k"), 0u);
    EXPECT_EQ(findJsonKeyValue("", "k"), 0u);
    // The "not found" position can be handed to peekJsonChar, which gives "" and leaves it at 0.
    size_t none = 0;
    EXPECT_EQ(peekJsonChar("abc", none), "");
    EXPECT_EQ(none, 0u);
}

// A name counts as a key only if a colon follows before a comma or bracket rules it out. The third
// row puts a colon inside the next string and the fourth an escaped quote, and neither may mislead
// the search.
TEST(FindJsonKeyValue, FindsKeysAsMemberNamesNotInsideStrings) {
    struct Case {
        std::string document;
        std::string key;
        std::string valueStart; // the text at the returned position
    };
    const Case cases[] = {
        {"{\"rawLines\":[\"screenMode\",\"x\"],\"screenMode\":\"help\"}", "screenMode",
         "\"help\"}"},
        {"{\"rawLines\":[\"a\",\"bufferRoll\"],\"bufferRoll\":3}", "bufferRoll", "3}"},
        {"{\"rawLines\":[\"turns\",\":9\"],\"turns\":4}", "turns", "4}"},
        {"{\"rawLines\":[\"a\\\"\",\"turns\"],\"turns\":4}", "turns", "4}"},
        // looser forms from other tools
        {"{\"turns\" /* count */ : 6}", "turns", "6}"},
        {"{\"turns\" \"note\": 5}", "turns", "5}"},
    };
    for (const Case& c : cases) {
        const size_t position = findJsonKeyValue(c.document, c.key);
        // Stops the test here, since position - 1 would wrap round for 0 and make substr throw.
        ASSERT_GT(position, 0u) << c.document;
        EXPECT_EQ(c.document.substr(position - 1), c.valueStart) << c.document;
    }
}

// A damaged or hand-edited document that holds the key's name many times with
// no colon after it: the search still gives what it gives for a short one.
TEST(FindJsonKeyValue, KeyNameRepeatedWithoutItsColon) {
    // 700,000 bytes of the name without a colon. A search that scanned ahead afresh from every
    // copy would take time growing with the square of their number.
    const std::string repeated = values(100000, "\"flag\" ", "");
    struct Case {
        std::string document;
        std::string valueStart; // "" when the key is not found
    };
    const Case cases[] = {
        {"{\"version\":1," + repeated + "}}", ""},
        {"{\"version\":1," + repeated + "\"flag\":[7]}}", "[7]}}"},
        {"{" + repeated + "\"note\": 5}}", "5}}"},
        {"{\"rawLines\":[" + repeated + "\"x\"],\"flag\":3}", "3}"},
    };
    for (const Case& c : cases) {
        const size_t position = findJsonKeyValue(c.document, "flag");
        if (c.valueStart.empty()) {
            // Prints only the tail, as the whole document would swamp the output.
            EXPECT_EQ(position, 0u) << c.document.substr(c.document.size() - 20);
        } else {
            ASSERT_GT(position, 0u) << c.valueStart;
            EXPECT_EQ(c.document.substr(position - 1), c.valueStart);
        }
    }
}

class ReadWholeFile : public SaveFolderTest {};

// An empty result stands for every refusal: too short, too long, missing, or a folder instead of a
// file. Both limits are tested on either side.
TEST_F(ReadWholeFile, ReadsFilesOfTwoBytesTo8MiB) {
    struct Case {
        size_t size;
        bool whole;
    };
    const Case cases[] = {
        {0, false}, {1, false}, {2, true}, {SaveFileMaxBytes, true}, {SaveFileMaxBytes + 1, false}};
    for (const Case& c : cases) {
        const std::string bytes(c.size, 'x');
        writeFile(path("f.json"), bytes);
        // Compared inside EXPECT_TRUE so that a failure does not print megabytes of text.
        EXPECT_TRUE(readWholeFile(path("f.json")) == (c.whole ? bytes : "")) << c.size;
    }
    EXPECT_EQ(readWholeFile(path("missing.json")), "");
    EXPECT_EQ(readWholeFile(folder), "");
}

// A document as the writer makes it, from a record of zeros.
std::string zeroDocument() {
    constructGameState(liveGame);
    std::string document;
    writeSaveDocument(document);
    return document;
}

// Renames the key and leaves its value, so the document keeps its shape and lacks just that one
// member.
std::string without(const std::string& document, const std::string& key) {
    // The closing quote and the colon keep "noun" from matching "nounAlias" or "nounItem".
    const std::string pattern = "\"" + key + "\":";
    const size_t at = document.find(pattern);
    std::string changed = document;
    if (at != std::string::npos) changed.replace(at, pattern.size(), "\"gone\":");
    return changed;
}

// Blanks may follow the end, but the two closing braces must stand together: "} }" fails.
// bufferRoll is optional, while engine has to be there with the right tag.
TEST(ValidateSaveDocument, PassesTheWritersDocumentAndLooseEnds) {
    const std::string document = zeroDocument();
    EXPECT_TRUE(validateSaveDocument(document));
    EXPECT_TRUE(verifySaveText(document));
    std::string trimmed = document.substr(0, document.size() - 2);
    EXPECT_TRUE(validateSaveDocument(trimmed + " \t\r\n "));
    EXPECT_FALSE(validateSaveDocument(trimmed.substr(0, trimmed.size() - 2) + "} }\r\n"));
    EXPECT_TRUE(validateSaveDocument(without(document, "bufferRoll")));
    EXPECT_FALSE(validateSaveDocument(without(document, "engine")));
    std::string otherTag = document;
    // The 9 covers the tag's seven letters and both quotes; the new tag is just as long, so
    // nothing else moves.
    otherTag.replace(otherTag.find("\"Quorvex\""), 9, "\"Another\"");
    EXPECT_FALSE(validateSaveDocument(otherTag));
    EXPECT_FALSE(validateSaveDocument(""));
    EXPECT_FALSE(validateSaveDocument("}"));
}

TEST(ValidateSaveDocument, FailsWithoutAnyTableOrRequiredKey) {
    const std::string document = zeroDocument();
    // Each key is taken out of a fresh copy, so a failure points to that key alone.
    for (const char* key :
         {"flag", "roomDesc", "roomWall", "verb", "verbAlias", "noun", "nounAlias", "nounItem",
          "itemDesc", "itemRoom", "elapsedMs", "turns", "ended", "rawLines", "screenMode"})
        EXPECT_FALSE(validateSaveDocument(without(document, key))) << key;
}

// The first text is 21 bytes long. The second has 101 and ends in the right braces but has no
// members, so length alone is not enough.
TEST(VerifySaveText, NeedsAtLeast100Bytes) {
    const std::string small = "{\"engine\":\"Quorvex\"}}";
    EXPECT_FALSE(verifySaveText(small));
    EXPECT_FALSE(verifySaveText(std::string(99, ' ') + "}}"));
}
} // namespace
