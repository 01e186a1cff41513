/*
 * Finds the vocabulary row closest to a typed word by edit distance. The search hands its best
 * score so far to each comparison, which can then abandon hopeless candidates early. The winning
 * row is reduced to its canonical id through the alias table, and that id is both returned and
 * stored in a variable for the action routines.
 */
#include "adventure/vocabulary_match.h"

#include "adventure/command_interpreter.h"
#include "core/game_state.h"
#include "core/transcript.h"

#include <algorithm>
#include <utility>

namespace {
constexpr int DistanceRowSize = 1024;

char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equalIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (upperAscii(a[i]) != upperAscii(b[i])) return false;
    }
    return true;
}

// A row stands for itself when its alias is 0, and also when the alias lies
// outside the vocabulary table, so no id past the table is ever handed on.
int32_t canonicalOf(const int32_t* alias, int32_t row) {
    int32_t a = alias[row];
    return a > 0 && a < WorldTableSize ? a : row;
}
// The vocabulary text of a row, read in place: a search looks at every row.
const std::string& candidateText(int32_t textId) {
    static const std::string none;
    return textId >= 0 && textId < WorldTableSize ? liveGame.text[textId] : none;
}
} // namespace

double wordSimilarity(const std::string& a, const std::string& b, double best) {
    // Letters are folded as they are compared, which gives the same result as
    // comparing upper-cased copies without allocating any.
    size_t lenA = a.size();
    size_t lenB = b.size();
    size_t maxLen = std::max(lenA, lenB);
    if (maxLen == 0) return 100.0;
    if (equalIgnoringCase(a, b)) return 100.0;
    if (lenA == 0 || lenB == 0) return 0.0;
    if (upperAscii(a[0]) != upperAscii(b[0])) return 0.0;

    // The largest distance that could still reach best. With best 75 and a longer word of 4
    // letters this is 1, so a candidate 2 edits away is dropped.
    double allowed = static_cast<double>(maxLen) * (1.0 - best / 100.0);
    size_t lengthGap = lenA > lenB ? lenA - lenB : lenB - lenA;
    if (static_cast<double>(lengthGap) > allowed) return 0.0;
    // Each row needs one cell more than the length of b, so a word of 1023 letters is the longest
    // that fits.
    if (lenA >= DistanceRowSize || lenB >= DistanceRowSize) return 0.0;

    int32_t rowA[DistanceRowSize];
    int32_t rowB[DistanceRowSize];
    int32_t* previous = rowA;
    int32_t* current = rowB;
    // Turning an empty prefix of a into the first j letters of b takes j insertions.
    for (size_t j = 0; j <= lenB; ++j)
        previous[j] = static_cast<int32_t>(j);
    for (size_t i = 1; i <= lenA; ++i) {
        current[0] = static_cast<int32_t>(i);
        int32_t rowLeast = current[0];
        char ca = upperAscii(a[i - 1]);
        for (size_t j = 1; j <= lenB; ++j) {
            int32_t cost = ca == upperAscii(b[j - 1]) ? 0 : 1;
            int32_t cell = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            current[j] = cell;
            rowLeast = std::min(rowLeast, cell);
        }
        // The least value of a row never falls in later rows, so the final distance must exceed
        // the limit too.
        if (static_cast<double>(rowLeast) > allowed) return 0.0;
        std::swap(previous, current);
    }
    double d = previous[lenB];
    // One edit over a longer word of 4 letters gives 100 - 25 = 75.
    return 100.0 - (d / static_cast<double>(maxLen)) * 100.0;
}

int32_t matchVocabularyWord(const std::string& word, WordKind kind, std::string& matchedText,
                            double& score) {
    const char* variable = kind == WordVerb ? "VERBJUMP" : "NOUNJUMP";
    const int32_t* textIds = kind == WordVerb ? liveGame.verb : liveGame.noun;
    const int32_t* alias = kind == WordVerb ? liveGame.verbAlias : liveGame.nounAlias;
    score = 0.0;
    matchedText = word;
    if (word.empty()) {
        // Resetting the variable keeps the previous command's id from being read as this one's.
        setVariable(variable, 0);
        return 0;
    }

    int32_t bestId = 0;
    for (int32_t row = 1; row < WorldTableSize; ++row) {
        const std::string& candidate = candidateText(textIds[row]);
        if (candidate == word) {
            bestId = canonicalOf(alias, row);
            matchedText = candidate;
            score = 100.0;
            break;
        }
        double s = wordSimilarity(word, candidate, score);
        // Strictly greater, so the earliest row wins a tie.
        if (s > score) {
            score = s;
            bestId = canonicalOf(alias, row);
            matchedText = candidate;
        }
        if (score == 100.0) break;
    }

    // The alias is followed a second time, so a row whose alias has an alias of its own resolves
    // two steps. A row without one maps to itself and is unchanged.
    int32_t id = bestId > 0 ? canonicalOf(alias, bestId) : 0;
    if (bestId == 0) appendTranscriptLine(getTextById(301) + lastCommandText);
    setVariable(variable, id);
    return id;
}
