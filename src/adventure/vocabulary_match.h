// Forgiving lookup of a typed word in the VERB or NOUN vocabulary.
#pragma once

#include <cstdint>
#include <string>

enum WordKind : int32_t {
    WordVerb = 1,
    WordNoun = 2,
};

// Similarity of typed word a and candidate b in percent (letter case ignored,
// first letters must agree). Candidates that cannot beat best may score 0.
double wordSimilarity(const std::string& a, const std::string& b, double best);

// The canonical id of the most similar row of the kind's table (0 when no row
// scores above 0, after printing the no-match line), with the best score and
// the vocabulary text it matched. Sets VERBJUMP or NOUNJUMP to the id.
int32_t matchVocabularyWord(const std::string& word, WordKind kind, std::string& matchedText,
                            double& score);
