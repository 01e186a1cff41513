#include "adventure/command_interpreter.h"
#include "adventure/vocabulary_match.h"
#include "unit/adventure/adventure_test_world.h"

#include <gtest/gtest.h>

namespace {

struct SimilarityCase {
    std::string a, b;
    double best;
    double expected;
};

class WordSimilarityTest : public testing::TestWithParam<SimilarityCase> {};

TEST_P(WordSimilarityTest, Scores) {
    const SimilarityCase& c = GetParam();
    EXPECT_DOUBLE_EQ(wordSimilarity(c.a, c.b, c.best), c.expected) << c.a << " / " << c.b;
}

const std::string longWord(1024, 'A');

INSTANTIATE_TEST_SUITE_P(
    Cases, WordSimilarityTest,
    testing::Values(SimilarityCase{"", "", 0, 100.0}, SimilarityCase{"TAKE", "take", 0, 100.0},
                    SimilarityCase{"TAKE", "", 0, 0.0}, SimilarityCase{"", "TAKE", 0, 0.0},
                    // the first letters must agree, however close the rest is
                    SimilarityCase{"BUCKET", "PUCKET", 0, 0.0},
                    // two neighbouring letters swapped after the first: distance 2
                    SimilarityCase{"NORHT", "NORTH", 0, 60.0}, SimilarityCase{"GA", "GO", 0, 50.0},
                    SimilarityCase{"G", "GO", 0, 50.0}, SimilarityCase{"lOOk", "LOOKS", 0, 80.0},
                    // lengths alone put the candidate out of reach of best
                    SimilarityCase{"TAKE", "TAKEAWAYS", 0, 100.0 - 5.0 / 9.0 * 100.0},
                    SimilarityCase{"TAKE", "TAKEAWAYS", 60.0, 0.0},
                    // a row of the distance already exceeds what best allows
                    SimilarityCase{"ABCD", "AXYZ", 0, 25.0},
                    SimilarityCase{"ABCD", "AXYZ", 50.0, 0.0},
                    // words too long for the distance rows
                    SimilarityCase{longWord, longWord.substr(0, 1023), 0, 0.0},
                    SimilarityCase{longWord, longWord, 0, 100.0},
                    SimilarityCase{longWord.substr(0, 1023), longWord.substr(0, 1022), 0,
                                   100.0 - 1.0 / 1023.0 * 100.0}));

struct MatchCase {
    std::string word;
    WordKind kind;
    int32_t id;
    double score;
    std::string matched;
};

class MatchVocabularyTest : public testing::TestWithParam<MatchCase> {
  protected:
    void SetUp() override { testworld::build(); }
};

TEST_P(MatchVocabularyTest, FindsCanonicalRow) {
    const MatchCase& c = GetParam();
    lastCommandText = "typed line";
    setVariable("VERBJUMP", 77);
    setVariable("NOUNJUMP", 77);
    std::string matched = "stale";
    double score = -1;
    int32_t id = matchVocabularyWord(c.word, c.kind, matched, score);
    EXPECT_EQ(id, c.id);
    EXPECT_DOUBLE_EQ(score, c.score);
    EXPECT_EQ(matched, c.matched);
    EXPECT_EQ(getVariable(c.kind == WordVerb ? "VERBJUMP" : "NOUNJUMP"), c.id);
    if (c.id == 0 && !c.word.empty()) {
        EXPECT_EQ(testworld::transcript(), std::vector<std::string>{"T301typed line"});
    } else {
        EXPECT_TRUE(testworld::transcript().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MatchVocabularyTest,
    testing::Values(
        MatchCase{"TAKE", WordVerb, 1, 100.0, "TAKE"},
        // an alias row gives its canonical id; an alias of an alias is followed once more
        MatchCase{"GET", WordVerb, 1, 100.0, "GET"}, MatchCase{"GRAB", WordVerb, 1, 100.0, "GRAB"},
        MatchCase{"SNATCH", WordVerb, 24, 100.0, "SNATCH"},
        MatchCase{"TAEK", WordVerb, 1, 50.0, "TAKE"},
        MatchCase{"INVENTRY", WordVerb, 5, 100.0 - 1.0 / 9.0 * 100.0, "INVENTORY"},
        // a mixed-case vocabulary entry still matches fully
        MatchCase{"SWIM", WordVerb, 21, 100.0, "Swim"},
        // aliases outside the table leave the row standing for itself
        MatchCase{"X", WordVerb, 28, 100.0, "X"}, MatchCase{"Z", WordVerb, 29, 100.0, "Z"},
        MatchCase{"PAIL", WordNoun, 4, 100.0, "PAIL"},
        // two rows with the same word: the lower row wins, exactly or not
        MatchCase{"GEM", WordNoun, 5, 100.0, "GEM"}, MatchCase{"GEMS", WordNoun, 5, 75.0, "GEM"},
        // no row shares the first letter
        MatchCase{"QWERTY", WordNoun, 0, 0.0, "QWERTY"}, MatchCase{"", WordNoun, 0, 0.0, ""}));

TEST(MatchVocabularyWord, NoMatchLinePrintedPerFailingWord) {
    testworld::build();
    lastCommandText = "qq qq";
    std::string matched;
    double score;
    matchVocabularyWord("QQ", WordNoun, matched, score);
    matchVocabularyWord("QQ", WordNoun, matched, score);
    EXPECT_EQ(testworld::transcript(), (std::vector<std::string>{"T301qq qq", "T301qq qq"}));
}

} // namespace
