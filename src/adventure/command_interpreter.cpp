/*
 * Turns a submitted line into the answer to a pending question, a request for the panel, or a game
 * command. A command is split at its first space into verb and noun, its short forms are expanded,
 * and both words are matched against the vocabulary before the bound action runs. That order
 * matters: matching leaves the ids in variables which the action routines read back.
 */
#include "adventure/command_interpreter.h"

#include "adventure/action_microcode.h"
#include "adventure/actions_looking.h"
#include "adventure/score_and_endings.h"
#include "adventure/vocabulary_match.h"
#include "adventure/world_rules.h"
#include "core/game_clock.h"
#include "core/game_state.h"
#include "core/microcode_line.h"
#include "core/startup_log.h"
#include "core/transcript.h"
#include "saves/save_load_panel.h"

std::string lastCommandText;

namespace {
// A TEXT entry serves as a command word only when it holds one: an empty entry
// never matches, not even an empty word.
bool isWordText(const std::string& word, int id) {
    std::string text = getTextById(id);
    return !text.empty() && word == text;
}

bool startsWithLetterOf(const std::string& command, int id) {
    std::string text = getTextById(id);
    return !command.empty() && !text.empty() && command[0] == text[0];
}

void answerPrompt(const std::string& command) {
    appendTranscriptLine(getTextById(301) + command);
    PendingPrompt pending = liveGame.pendingPrompt;
    // Cleared before the answer is handled, because reportScore may ask again and set a new
    // prompt; clearing it afterwards would lose that question.
    liveGame.pendingPrompt = PromptNone;
    if (pending == PromptSplash) {
        appendStartupLog("Enter accepted: splash -> gameplay");
        clearTranscriptForPlay();
        actLook();
        return;
    }
    // After the quit question, any answer that does not begin like entry 49 resumes play. The
    // score question accepts only the first letters of entries 49 and 50 and is otherwise asked
    // again.
    if (startsWithLetterOf(command, 49)) {
        reportScore(true, true);
    } else if (pending == PromptQuit || startsWithLetterOf(command, 50)) {
        sayText(48);
        resumeGameClock();
    } else {
        sayText(7);
        reportScore(false, true);
    }
}

struct MatchedWords {
    int32_t verbId, nounId;
    double verbScore, nounScore;
    std::string verbText, nounText;
};

void matchWords(const std::string& verb, const std::string& noun, MatchedWords& m) {
    m.verbId = matchVocabularyWord(verb, WordVerb, m.verbText, m.verbScore);
    m.nounId = matchVocabularyWord(noun, WordNoun, m.nounText, m.nounScore);
}

bool isDirectionWord(const std::string& word) {
    for (int id = 201; id <= 208; ++id) {
        if (isWordText(word, id)) return true;
    }
    return false;
}

void replyNotUnderstood() {
    // Steps first and prints afterwards: 0 or 2 leads to entry 1, and 1 leads to entry 2.
    int32_t which = getVariable("ERRMSG") % 2 + 1;
    setVariable("ERRMSG", which);
    // The variable may be missing from the data; the reply is then the one read back.
    sayText(getVariable("ERRMSG"));
}
} // namespace

void openSaveLoadPanelFromCommand() {
    openSaveLoadPanel();
}

void interpretCommand(const std::string& line) {
    std::string command = upperCaseAscii(normalizeCommandText(line));
    lastCommandText = line;

    if (liveGame.pendingPrompt != PromptNone) {
        answerPrompt(command);
        return;
    }
    if (isWordText(command, 302) || isWordText(command, 303) || isWordText(command, 304)) {
        openSaveLoadPanelFromCommand();
        return;
    }

    // A blank line still counts as a turn, while prompt answers and panel words have already
    // returned and do not.
    countTurn();
    if (command.empty()) return;

    std::string verb = command;
    std::string noun;
    size_t space = command.find(' ');
    if (space != std::string::npos) {
        verb = command.substr(0, space);
        noun = command.substr(space + 1);
        if (noun.find(' ') != std::string::npos) {
            sayText(6);
            return;
        }
    }
    if (isWordText(verb, 200)) {
        verb = noun;
        noun.clear();
    }
    // Each short form is tested on the word as the tests before it left it.
    for (int id = 202; id <= 208; id += 2) {
        // An even entry is replaced by the odd one before it, so typing entry 204 continues as
        // entry 203.
        if (isWordText(verb, id)) verb = getTextById(id - 1);
    }

    MatchedWords m;
    matchWords(verb, noun, m);
    if (verb == "GO" && isDirectionWord(noun)) {
        verb = noun;
        noun.clear();
        // The second pass overwrites the ids, scores and both variables of the first; the emptied
        // noun sets NOUNJUMP to 0.
        matchWords(verb, noun, m);
    }

    liveGame.verbWord = verb;
    liveGame.nounWord = noun;
    liveGame.matchedVerb = m.verbText;
    liveGame.matchedNoun = m.nounText;
    liveGame.curVerb = m.verbId;
    liveGame.curNoun = m.nounId;

    // Either word can carry the command: a noun scoring 50 or more runs the action even when the
    // verb matched weakly.
    if (m.verbScore >= 50.0 || (!noun.empty() && m.nounScore >= 50.0)) {
        runBoundAction(m.verbId);
    } else {
        replyNotUnderstood();
    }
}

void submitCommand(const std::string& line) {
    if (!liveGame.ended) interpretCommand(line);
}
