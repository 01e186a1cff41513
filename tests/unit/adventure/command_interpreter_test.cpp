/*
 * Feeds whole command lines to interpretCommand and checks what they print together with the
 * turns, clock, prompt, screen and matched words left in liveGame. A line goes first to the splash
 * screen or a waiting question, then to the panel words, and only after that counts as a turn and
 * is matched against verbs and nouns. The world is global, so the fixture rebuilds it before each
 * of its tests. Several tests type lines in sequence, because an answer needs its question first.
 */
#include "adventure/command_interpreter.h"
#include "core/game_clock.h"
#include "core/startup_log.h"
#include "core/transcript.h"
#include "unit/adventure/adventure_test_world.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {

using Lines = std::vector<std::string>;
using testworld::roomLine;

class CommandInterpreterTest : public testing::Test {
  protected:
    void SetUp() override {
        testworld::build();
        // These settings must follow build(), which resets the whole world and puts the items out
        // of sight.
        setVariable("CHARJUMP", 3);
        liveGame.roomWall[3][1] = 7; // north of room 3 lies room 7
        liveGame.itemRoom[1] = 3;    // the bucket lies in room 3
    }
    // Interprets the line on an empty transcript and gives what was printed.
    Lines type(const std::string& line) {
        testworld::clearTranscript();
        interpretCommand(line);
        return testworld::transcript();
    }
};

TEST_F(CommandInterpreterTest, SplashAnswerStartsPlayWithTheRoomAlone) {
    // The process id keeps test processes that run side by side from sharing a log, and the
    // removal below keeps a left-over file from satisfying the search at the end.
    startupLogPath =
        testing::TempDir() + "interpreter-startup-" + std::to_string(getpid()) + ".log";
    std::remove(startupLogPath.c_str());
    enterHelpSplash();
    for (const char* line : {"", "anything at all"}) {
        // Each answer leaves the splash, so every pass enters it again. The help text appended
        // next must be gone from the transcript afterwards.
        enterHelpSplash();
        appendTranscriptLine("help text");
        interpretCommand(line);
        EXPECT_EQ(testworld::transcript(), (Lines{roomLine(3), "T100I1T101", "T141T295"}));
        EXPECT_EQ(liveGame.activeScreen, ScreenGame);
        EXPECT_EQ(liveGame.pendingPrompt, PromptNone);
        EXPECT_EQ(liveGame.turns, 0u);
        EXPECT_EQ(liveGame.clockRunning, 0);
    }
    std::ifstream log(startupLogPath);
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("Enter accepted: splash -> gameplay\r\n"), std::string::npos);
    // The path is global and would otherwise stay set for the tests that follow.
    startupLogPath.clear();
}

TEST_F(CommandInterpreterTest, QuitConfirmedEndsWithTallyAlone) {
    type("quit");
    EXPECT_EQ(type("yes please"), (Lines{"T710T72", "T730T74", "T52", "T53", "T54", "T55", "T62"}));
    EXPECT_EQ(liveGame.ended, 1);
    // Only the QUIT line counted as a turn; the answer did not.
    EXPECT_EQ(liveGame.turns, 1u);
}

TEST_F(CommandInterpreterTest, QuitRefusedGoesOnWithClockRunning) {
    EXPECT_EQ(type("QUIT"), Lines{"T47"});
    EXPECT_EQ(liveGame.clockRunning, 0);
    // An empty answer means no: nothing follows T301 in the echo, and play goes on.
    EXPECT_EQ(type(""), (Lines{"T301", "T48"}));
    EXPECT_EQ(liveGame.pendingPrompt, PromptNone);
    EXPECT_EQ(liveGame.clockRunning, 1);
    EXPECT_EQ(liveGame.turns, 1u);
    EXPECT_EQ(liveGame.ended, 0);
}

TEST_F(CommandInterpreterTest, ScoreQuestionRepeatsUntilAnswered) {
    const Lines report = {"T121", "T1220T74", "T52", "T51"};
    EXPECT_EQ(type("score"), report);
    double paused = getGameClockSeconds();
    Lines again = {"T301MAYBE", "T7"};
    again.insert(again.end(), report.begin(), report.end());
    // The echo gives the answer in upper case. Neither yes nor no, it brings T7 and the whole
    // report again, and the question stays open.
    EXPECT_EQ(type("maybe"), again);
    EXPECT_EQ(liveGame.pendingPrompt, PromptScore);
    // Comparing the seconds exactly works because the clock stands still while the question waits.
    EXPECT_EQ(getGameClockSeconds(), paused);
    EXPECT_EQ(type(""), (Lines{"T301", "T7", "T121", "T1220T74", "T52", "T51"}));
    EXPECT_EQ(type("no thanks"), (Lines{"T301NO THANKS", "T48"}));
    EXPECT_EQ(liveGame.pendingPrompt, PromptNone);
    EXPECT_EQ(liveGame.clockRunning, 1);
    EXPECT_EQ(liveGame.turns, 1u);
}

TEST_F(CommandInterpreterTest, ScoreConfirmedEndsGame) {
    type("SCORE");
    EXPECT_EQ(type("Y").front(), "T710T72");
    EXPECT_EQ(liveGame.ended, 1);
}

TEST_F(CommandInterpreterTest, PanelWordsCountNoTurn) {
    for (const char* word : {"SAVE", "load", "  slots "}) {
        // The word before has opened the panel, so the game screen is restored for each line.
        liveGame.activeScreen = ScreenGame;
        EXPECT_TRUE(type(word).empty()) << word;
        EXPECT_EQ(liveGame.activeScreen, ScreenSaveLoadPanel) << word;
    }
    EXPECT_EQ(liveGame.turns, 0u);
    liveGame.activeScreen = ScreenGame;
    // A panel word answering a question is only an answer.
    type("QUIT");
    EXPECT_EQ(type("save"), (Lines{"T301SAVE", "T48"}));
}

TEST_F(CommandInterpreterTest, EmptyLinesCountTurnsAndStartTheClock) {
    EXPECT_TRUE(type("").empty());
    EXPECT_EQ(liveGame.clockRunning, 1);
    EXPECT_TRUE(type(" \t  ").empty());
    EXPECT_EQ(liveGame.turns, 2u);
}

TEST_F(CommandInterpreterTest, ThreeWordsAreRefusedUnmatched) {
    // The 9s survive, which shows that a three-word line is refused before its words are matched,
    // though it still counts as a turn.
    setVariable("VERBJUMP", 9);
    setVariable("NOUNJUMP", 9);
    EXPECT_EQ(type("take the bucket"), Lines{"T6"});
    EXPECT_EQ(getVariable("VERBJUMP"), 9);
    EXPECT_EQ(getVariable("NOUNJUMP"), 9);
    EXPECT_EQ(liveGame.turns, 1u);
    EXPECT_EQ(liveGame.itemRoom[1], 3);
}

TEST_F(CommandInterpreterTest, RecordsTheMatchedCommand) {
    lastCommandText.clear();
    // GET is row 24 with alias 1, TAKE; PAIL is row 32 with alias 4, BUCKET, which names item 1.
    // The matched words stay as typed in upper case, while the ids become those of the alias
    // targets.
    EXPECT_EQ(type("  get\t PAIL "), Lines{"T48"});
    EXPECT_EQ(lastCommandText, "  get\t PAIL ");
    EXPECT_EQ(liveGame.verbWord, "GET");
    EXPECT_EQ(liveGame.nounWord, "PAIL");
    EXPECT_EQ(liveGame.matchedVerb, "GET");
    EXPECT_EQ(liveGame.matchedNoun, "PAIL");
    EXPECT_EQ(liveGame.curVerb, 1);
    EXPECT_EQ(liveGame.curNoun, 4);
    EXPECT_EQ(getVariable("VERBJUMP"), 1);
    EXPECT_EQ(getVariable("NOUNJUMP"), 4);
    EXPECT_EQ(liveGame.itemRoom[1], ItemCarried);
}

struct MoveCase {
    const char* line;
    const char* verbWord;
};

// Adding the parameter interface to the fixture gives these cases its SetUp, and with it the way
// from room 3 to room 7.
class DirectionWordsTest : public CommandInterpreterTest,
                           public testing::WithParamInterface<MoveCase> {};

TEST_P(DirectionWordsTest, LeadNorth) {
    EXPECT_EQ(type(GetParam().line), Lines{roomLine(7)}) << GetParam().line;
    EXPECT_EQ(liveGame.verbWord, GetParam().verbWord);
    EXPECT_EQ(liveGame.nounWord, "");
    EXPECT_EQ(getVariable("NOUNJUMP"), 0);
    EXPECT_EQ(getVariable("CHARJUMP"), 7);
}

// PLEASE is dropped as filler, the short form N becomes NORTH, and GO gives way to the word after
// it.
INSTANTIATE_TEST_SUITE_P(Cases, DirectionWordsTest,
                         testing::Values(MoveCase{"north", "NORTH"}, MoveCase{"N", "NORTH"},
                                         MoveCase{"please n", "NORTH"},
                                         MoveCase{"please north", "NORTH"},
                                         MoveCase{"go north", "NORTH"}));

TEST_F(CommandInterpreterTest, GoTakesAShortFormUnexpanded) {
    // "N" is no verb of this world, so the short form alone is not understood.
    EXPECT_EQ(type("GO N"), Lines{"T2"});
    EXPECT_EQ(liveGame.verbWord, "N");
    EXPECT_EQ(getVariable("CHARJUMP"), 3);
}

TEST_F(CommandInterpreterTest, GoAloneIsAnOrdinaryVerb) {
    setVariable("NOUNJUMP", 9);
    EXPECT_EQ(type("go"), Lines{"T1"}); // GO without a place: not understood
    EXPECT_EQ(getVariable("VERBJUMP"), 13);
    EXPECT_EQ(getVariable("NOUNJUMP"), 0);
}

TEST_F(CommandInterpreterTest, FillerAloneLeavesNothingToMatch) {
    // Unlike a three-word line, this one overwrites the old 9s with 0.
    setVariable("VERBJUMP", 9);
    EXPECT_EQ(type("please"), Lines{"T2"});
    EXPECT_EQ(getVariable("VERBJUMP"), 0);
    EXPECT_EQ(getVariable("NOUNJUMP"), 0);
    EXPECT_EQ(liveGame.turns, 1u);
}

TEST_F(CommandInterpreterTest, HalfMatchingVerbIsUnderstood) {
    EXPECT_EQ(type("LXXK").front(), roomLine(3)); // two edits in four letters: 50 percent
    // Three of the four letters differ from LOOK; the 25 percent left are too few for a match.
    EXPECT_EQ(type("LXXX"), Lines{"T2"});
}

TEST_F(CommandInterpreterTest, NounAloneCarriesTheCommand) {
    // No verb shares the first letter: the verb id is 0, and slot 0 is unbound.
    EXPECT_EQ(type("bash bucket"), (Lines{"T301bash bucket", "T48"}));
    EXPECT_EQ(liveGame.itemRoom[1], ItemCarried);

    // The first command took the bucket. The rebuild puts it out of sight, so LOOK prints the room
    // line alone, and CHARJUMP has to be set again.
    testworld::build();
    verbActions.slots[0] = verbActions.slots[12]; // LOOK
    setVariable("CHARJUMP", 3);
    EXPECT_EQ(type("bash bucket"), (Lines{"T301bash bucket", roomLine(3)}));
}

TEST_F(CommandInterpreterTest, UnboundVerbRunsTake) {
    verbActions.slots[12] = nullptr; // LOOK
    EXPECT_EQ(type("look bucket"), Lines{"T48"});
    EXPECT_EQ(liveGame.itemRoom[1], ItemCarried);
}

TEST_F(CommandInterpreterTest, NotUnderstoodRepliesAlternate) {
    setVariable("ERRMSG", 1);
    // At 1 the interpreter prints T2 and moves to 2, where it prints T1. The routines read the
    // variable differently: a bare GO at 1 prints T1, as GoAloneIsAnOrdinaryVerb shows.
    EXPECT_EQ(type("qqq"), Lines{"T2"});
    EXPECT_EQ(getVariable("ERRMSG"), 2);
    EXPECT_EQ(type("qqq"), Lines{"T1"});
    // the routines' own reply shares the variable: GO without a place
    EXPECT_EQ(type("go"), Lines{"T1"});
    EXPECT_EQ(type("qqq"), Lines{"T1"});
    setVariable("ERRMSG", 0);
    EXPECT_EQ(type("qqq"), Lines{"T1"});
}

TEST_F(CommandInterpreterTest, BothWordsUnmatchedPrintTwoNoMatchLines) {
    // The verb and the noun each add a no-match line with the command as typed, before the usual
    // reply.
    EXPECT_EQ(type("bash qwop"), (Lines{"T301bash qwop", "T301bash qwop", "T2"}));
}

TEST_F(CommandInterpreterTest, EmptyWordEntriesNeverMatch) {
    testworld::setText(302, "");
    testworld::setText(200, "");
    EXPECT_TRUE(type("").empty());
    EXPECT_EQ(liveGame.turns, 1u); // an empty line is a game command, not a panel word
}

// An ended game drops the line before a turn is counted. Having no fixture, the test builds its
// own world.
TEST(SubmitCommand, IgnoredOnceEnded) {
    testworld::build();
    liveGame.ended = 1;
    submitCommand("look");
    EXPECT_EQ(liveGame.turns, 0u);
    liveGame.ended = 0;
    submitCommand("look");
    EXPECT_EQ(liveGame.turns, 1u);
}

} // namespace
