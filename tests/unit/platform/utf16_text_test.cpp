/*
 * Checks the two converters between UTF-8 and UTF-16 against fixed tables. Well-formed text must
 * survive in each direction. The directions treat bad input differently: utf8ToUtf16 refuses it
 * and gives nothing, while utf16ToUtf8 returns false but still gives usable text.
 */
#include "platform/utf16_text.h"

#include <gtest/gtest.h>

namespace {
struct Both {
    const char* what;
    std::string text;
    std::u16string units;
};

// Folder names of the kinds players have, each way round.
const Both bothWays[] = {
    {"empty", "", u""},
    {"ASCII with separators", "Z:\\games/save", u"Z:\\games/save"},
    {"code page 1252", "Ünïcødé", u"\u00DCn\u00EFc\u00F8d\u00E9"},
    {"Greek", "Ελληνικά", u"\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC"},
    {"Japanese", "日本語", u"\u65E5\u672C\u8A9E"},
    {"a pair for a character above U+FFFF", "a🎮b", u"a\U0001F3AEb"},
    {"the last code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
};

// Each direction starts from the table and not from the other's result, so two errors that cancel
// out cannot pass.
TEST(Utf16Text, ConvertsEachWayAndBack) {
    for (const Both& row : bothWays) {
        std::u16string units;
        EXPECT_TRUE(utf8ToUtf16(row.text, units)) << row.what;
        EXPECT_EQ(units, row.units) << row.what;
        std::string text;
        EXPECT_TRUE(utf16ToUtf8(row.units, text)) << row.what;
        EXPECT_EQ(text, row.text) << row.what;
    }
}

// The overlong rows spell "/" in two and three bytes where one is due. ED A0 80 would decode to
// the surrogate D800, and F4 90 80 80 to 110000 hex, one past the last code point.
TEST(Utf16Text, RefusesBytesThatAreNotUtf8) {
    const struct {
        const char* what;
        std::string text;
    } rows[] = {
        {"a code page 1252 byte", "caf\xE9"},
        {"a lone continuation byte", "a\x80"},
        {"a sequence cut off at the end", "\xE6\x97"},
        {"a sequence cut off by ASCII", "\xE6\x97z"},
        {"an overlong slash", "\xC0\xAF"},
        {"an overlong three-byte form", "\xE0\x80\xAF"},
        {"an encoded surrogate", "\xED\xA0\x80"},
        {"above U+10FFFF", "\xF4\x90\x80\x80"},
        {"a five-byte lead", "\xF8\x88\x80\x80\x80"},
    };
    for (const auto& row : rows) {
        // Filled beforehand to show that a refusal empties the output.
        std::u16string units = u"left over";
        EXPECT_FALSE(utf8ToUtf16(row.text, units)) << row.what;
        EXPECT_TRUE(units.empty()) << row.what;
    }
}

// Each unpaired surrogate becomes U+FFFD, the bytes EF BF BD. In the last row D800 is followed by
// another high one, so only D800 is marked; D83C then pairs with DFAE to give U+1F3AE.
TEST(Utf16Text, MarksUnpairedSurrogatesAndKeepsTheRest) {
    const struct {
        const char* what;
        std::u16string units;
        std::string text;
    } rows[] = {
        {"a high one alone at the end", u"ab\xD800", "ab\xEF\xBF\xBD"},
        {"a low one alone", u"\xDC00x", "\xEF\xBF\xBDx"},
        {"a high one before a letter", u"\xD83Dx", "\xEF\xBF\xBDx"},
        {"two high ones, then a pair", u"\xD800\xD83C\xDFAE", "\xEF\xBF\xBD\xF0\x9F\x8E\xAE"},
    };
    for (const auto& row : rows) {
        std::string text;
        EXPECT_FALSE(utf16ToUtf8(row.units, text)) << row.what;
        EXPECT_EQ(text, row.text) << row.what;
    }
}
} // namespace
