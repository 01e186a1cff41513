/*
 * Runs a table of CSV lines through the field counter and the field cutter, and a table of short
 * strings through the two digit tests. Each line is counted once and then cut field by field, so
 * both functions answer for the same quoting and blank rules.
 */
#include "tables/csv_line_reader.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
struct LineCase {
    std::string line;
    // 0 means a quote is still open at the end of the line. The fields can be cut even so: in the
    // last case the doubled quote is a literal one and closes nothing.
    int32_t count;
    std::vector<std::string> fields;
};

const LineCase lineCases[] = {
    {"", 1, {""}},
    {"1,abc,", 3, {"1", "abc", ""}},
    {"12,Hello, world", 3, {"12", "Hello", " world"}},
    {"12,\"Hello, world\"", 2, {"12", "Hello, world"}},
    {"1,\"say \"\"hi\"\"\"", 2, {"1", "say \"hi\""}},
    {"\"\",x", 2, {"", "x"}},
    {"ab\"c,d\"e", 1, {"abc,de"}},
    {" 1 ,\t2\t", 2, {" 1 ", "\t2\t"}},
    {"1,\"open, never closed", 0, {"1", "open, never closed"}},
    {"a,\"b\"\"", 0, {"a", "b\""}},
};

TEST(CsvLineReader, CutsFieldsAndCountsThem) {
    for (const LineCase& c : lineCases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(csvFieldCount(c.line), c.count);
        for (size_t i = 0; i < c.fields.size(); ++i)
            EXPECT_EQ(csvField(c.line, static_cast<int32_t>(i)), c.fields[i]) << "field " << i;
        // One index past the last field and -1 both read as an empty string.
        EXPECT_EQ(csvField(c.line, static_cast<int32_t>(c.fields.size())), "");
        EXPECT_EQ(csvField(c.line, -1), "");
    }
}

TEST(CsvLineReader, TellsDigitStringsFromSignedOnes) {
    struct {
        const char* text;
        bool digits;
        bool signedDigits;
    } const cases[] = {
        {"0", true, true},    {"0123", true, true},  {"99999999999999999999", true, true},
        {"", false, false},   {" 1", false, false},  {"1a", false, false},
        {"-", false, false},  {"+", false, false},   {"-7", false, true},
        {"+12", false, true}, {"--1", false, false}, {"+-1", false, false},
        {"1-", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isDigitString(c.text), c.digits);
        EXPECT_EQ(isSignedDigitString(c.text), c.signedDigits);
    }
}
} // namespace
