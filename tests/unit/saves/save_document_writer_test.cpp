/*
 * Checks the text that writeSaveDocument makes from the global liveGame, byte for byte against a
 * stored document and piece by piece for line layout, scalar values and clock rounding. The
 * quoting cases call jsonQuoteString directly and need no game. The other tests change liveGame
 * and then call written(), which collects the document in a string. Because liveGame is shared by
 * the whole process, the fixture constructs it before each test and leaves it newly constructed
 * afterwards.
 */
#include "saves/save_document_writer.h"

#include "core/game_clock.h"

#include "unit/saves/save_test_support.h"

using save_test::readFile;

namespace {
struct QuoteCase {
    std::string text;
    std::string expected;
};

class JsonQuoteString : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(JsonQuoteString, EscapesOnlyWhatJsonNeeds) {
    EXPECT_EQ(jsonQuoteString(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonQuoteString,
    ::testing::Values(QuoteCase{"", "\"\""}, QuoteCase{"plain", "\"plain\""},
                      QuoteCase{"a\"b\\c", "\"a\\\"b\\\\c\""}, QuoteCase{"\n\r\t", "\"\\n\\r\\t\""},
                      QuoteCase{std::string("\x00\x07\x1b\x1f", 4),
                                "\"\\u0000\\u0007\\u001B\\u001F\""},
                      QuoteCase{"\x7f\x80\xc8\xff /", "\"\x7f\x80\xc8\xff /\""}));

class SaveDocumentWriter : public ::testing::Test {
  protected:
    void SetUp() override { constructGameState(liveGame); }
    void TearDown() override {
        destroyGameState(liveGame);
        constructGameState(liveGame);
    }
    static std::string written() {
        std::string document;
        writeSaveDocument(document);
        return document;
    }
};

// A small fixed game: a few values in each table, negatives, two transcript
// lines that need escaping, scrolled back, on the game screen.
void fillGoldenGame(GameState& g) {
    g.flag[1] = 5;
    g.flag[1023] = -7;
    g.roomDesc[2] = 300;
    g.roomWall[0][1] = 2;
    g.roomWall[1023][6] = -1;
    g.verb[3] = 40;
    g.verbAlias[4] = 3;
    g.noun[5] = 60;
    g.nounAlias[6] = 5;
    g.nounItem[7] = -1;
    g.itemDesc[8] = 90;
    g.itemRoom[9] = -2;
    g.itemRoom[10] = -3;
    g.clockSeconds = 0.75;
    g.turns = 7;
    g.rawLines[0] = "Hello.";
    g.rawLines[1] = "tab\tquote\"";
    g.rawLineCount = 2;
    g.bufferRoll = 3;
    // screenMode is written from returnScreen, so the document says "game" although the panel is
    // the active screen.
    g.returnScreen = ScreenGame;
    g.activeScreen = ScreenSaveLoadPanel;
}

TEST_F(SaveDocumentWriter, MatchesTheGoldenDocument) {
    fillGoldenGame(liveGame);
    const std::string golden =
        readFile(std::string(QUORVEX_SOURCE_DIR) + "/tests/fixtures/saves/golden.json");
    ASSERT_FALSE(golden.empty());
    // Comparing inside EXPECT_TRUE keeps a failure from printing both whole documents.
    EXPECT_TRUE(written() == golden) << "the writer's bytes differ from the golden document";
}

TEST_F(SaveDocumentWriter, WritesNineteenCrLfLinesWithoutBlanks) {
    save_test::fillGameInPlay(liveGame);
    // The loop below rejects blanks anywhere, even inside quoted text, so the transcript must hold
    // none.
    liveGame.rawLineCount = 1; // only a line without spaces
    liveGame.rawLines[0] = "x";
    const std::string document = written();
    int lines = 0;
    for (size_t i = 0; i < document.size(); ++i) {
        if (document[i] == '\n') {
            ASSERT_GT(i, 0u);
            EXPECT_EQ(document[i - 1], '\r');
            ++lines;
        }
        EXPECT_NE(document[i], ' ');
        EXPECT_NE(document[i], '\t');
    }
    EXPECT_EQ(lines, 19);
    EXPECT_EQ(document.substr(document.size() - 4), "}}\r\n");
}

TEST_F(SaveDocumentWriter, WritesTheScalarLinesAsTheRecordHoldsThem) {
    struct Case {
        int32_t ended;
        ScreenKind returnScreen;
        const char* endedLine;
        const char* screenLine;
    };
    // The -9 case shows that any nonzero ended counts as true, and its panel screen that a return
    // screen other than help is written as "game".
    const Case cases[] = {
        {0, ScreenHelpSplash, "\"ended\":false,\r\n", "\"screenMode\":\"help\"\r\n"},
        {1, ScreenGame, "\"ended\":true,\r\n", "\"screenMode\":\"game\"\r\n"},
        {-9, ScreenSaveLoadPanel, "\"ended\":true,\r\n", "\"screenMode\":\"game\"\r\n"}};
    for (const Case& c : cases) {
        liveGame.ended = c.ended;
        liveGame.returnScreen = c.returnScreen;
        const std::string document = written();
        EXPECT_NE(document.find(c.endedLine), std::string::npos) << c.ended;
        EXPECT_NE(document.find(c.screenLine), std::string::npos) << c.returnScreen;
    }
    EXPECT_NE(written().find("\r\n\"elapsedMs\":0,\r\n\"turns\":0,\r\n"), std::string::npos);
    EXPECT_NE(written().find("\r\n\"rawLines\":[],\r\n\"bufferRoll\":0,\r\n"), std::string::npos);
}

TEST_F(SaveDocumentWriter, IncludesTheRunningIntervalAndRoundsTiesToEven) {
    // A tie goes to the even neighbour: 2.5 becomes 2, where rounding halves up would give 3, and
    // 3.5 becomes 4.
    liveGame.clockSeconds = 0.0025; // 2.5 ms
    EXPECT_NE(written().find("\"elapsedMs\":2,"), std::string::npos);
    liveGame.clockSeconds = 0.0035;
    EXPECT_NE(written().find("\"elapsedMs\":4,"), std::string::npos);
    liveGame.clockSeconds = 10.0;
    liveGame.clockRunning = 1;
    // 10 stored seconds plus 5 running ones give at least 15000 ms; the upper bound leaves a
    // second for the write itself.
    liveGame.clockStart = timerSeconds() - 5.0;
    const std::string document = written();
    const size_t at = document.find("\"elapsedMs\":");
    ASSERT_NE(at, std::string::npos);
    // The key with its quotes and colon is 12 characters long, and stoll stops at the comma after
    // the number.
    const long long ms = std::stoll(document.substr(at + 12));
    EXPECT_GE(ms, 15000);
    EXPECT_LT(ms, 16000);
}

TEST_F(SaveDocumentWriter, TwoSavesOfAStoppedGameAreIdentical) {
    save_test::fillGameInPlay(liveGame);
    const std::string first = written();
    EXPECT_TRUE(written() == first);
}
} // namespace
