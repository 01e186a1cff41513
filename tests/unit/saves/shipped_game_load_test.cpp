// Saving and loading a game of the shipped adventure while it is being played.
#include "adventure/action_microcode.h"
#include "adventure/command_interpreter.h"
#include "core/transcript.h"
#include "save_test_support.h"
#include "saves/save_load_panel.h"
#include "saves/save_operations.h"
#include "tables/csv_dataset_load.h"

namespace {
using save_test::SaveFolderTest;

class ShippedGameSave : public SaveFolderTest {
  protected:
    void SetUp() override {
        // The base set-up makes the live record fresh, so it has to run before the tables are
        // loaded into that record.
        SaveFolderTest::SetUp();
        ASSERT_TRUE(loadCsvDataset(QUORVEX_SOURCE_DIR "/data/csv"));
        ASSERT_TRUE(compileActionMicrocode(QUORVEX_SOURCE_DIR "/microcode/actions.mcode"));
        enterHelpSplash();
        for (const char* line : {"", "TAKE MAT", "TAKE KEY", "UNLOCK DOOR", "N"})
            interpretCommand(line);
    }
};

TEST_F(ShippedGameSave, LoadBringsBackTheWorldWhereItWasSaved) {
    const int32_t savedRoom = getVariable("CHARJUMP");
    const uint64_t savedTurns = liveGame.turns;
    // The newest transcript line stands for the whole transcript. After the load it is looked up
    // through the restored line count, so a wrong count shows up as well as wrong text.
    const std::string lastLine = liveGame.rawLines[liveGame.rawLineCount - 1];
    ASSERT_NE(savedRoom, 0); // the door is open and the player went through
    // Saving and loading happen with the panel open, while the play commands run with it closed.
    openSaveLoadPanel();
    saveSlot("journey");
    EXPECT_EQ(liveGame.statusLine, "SAVED: journey.json");
    closeSaveLoadPanel();

    // Moves the game away from the saved state, so a load that restored nothing could not pass the
    // checks below; the turn count confirms that the commands took effect.
    for (const char* line : {"S", "DROP KEY", "LOOK"})
        interpretCommand(line);
    ASSERT_NE(liveGame.turns, savedTurns);

    openSaveLoadPanel();
    loadSlot("journey");
    EXPECT_EQ(liveGame.statusLine, "LOADED: journey.json");
    closeSaveLoadPanel();
    EXPECT_EQ(getVariable("CHARJUMP"), savedRoom);
    EXPECT_EQ(liveGame.turns, savedTurns);
    EXPECT_EQ(liveGame.rawLines[liveGame.rawLineCount - 1], lastLine);

    // Play goes on from the loaded game.
    interpretCommand("INVENTORY");
    // A new last line shows that the command was answered.
    EXPECT_NE(liveGame.rawLines[liveGame.rawLineCount - 1], lastLine);
    EXPECT_EQ(liveGame.ended, 0);
}
} // namespace
