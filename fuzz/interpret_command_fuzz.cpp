// Random command lines through the command interpreter on the shipped data
// set, each input played from a fresh game. An input may begin with "pokes"
// that plant the odd ids a save file can hold (rooms, exits, item places,
// aliases, variables) before its lines are typed. Nothing may crash, and no
// table may be indexed outside its entries (the sanitizers' bounds checks).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "../tests/unit/adventure/adventure_test_world.h"
#include "adventure/action_microcode.h"
#include "adventure/command_interpreter.h"
#include "core/game_state.h"
#include "core/transcript.h"
#include "saves/save_load_panel.h"
#include "tables/csv_dataset_load.h"

namespace {

GameState* pristine() {
    static std::unique_ptr<GameState> record = [] {
        std::string root = QUORVEX_SOURCE_DIR;
        if (!loadCsvDataset(root + "/data/csv") ||
            !compileActionMicrocode(root + "/microcode/actions.mcode")) {
            // Without the shipped data the engine is still exercised on the
            // small world of the unit tests.
            std::fprintf(stderr, "interpret_command_fuzz: shipped data not loaded; "
                                 "using the test world\n");
            testworld::build();
        }
        enterHelpSplash();
        auto copy = std::make_unique<GameState>();
        constructGameState(*copy);
        copyGameState(*copy, liveGame);
        return copy;
    }();
    return record.get();
}

void newGame() {
    copyGameState(liveGame, *pristine());
}

int32_t readInt32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return static_cast<int32_t>(v);
}

// "!" selector, two index bytes, four value bytes.
constexpr size_t PokeSize = 8;

void poke(const uint8_t* p) {
    int index = (p[2] | (p[3] << 8)) % WorldTableSize;
    int32_t value = readInt32(p + 4);
    switch (p[1] % 6) {
    case 0:
        liveGame.flag[index] = value;
        break;
    case 1:
        liveGame.roomWall[index][1 + p[2] % 4] = value;
        break;
    case 2:
        liveGame.nounItem[index] = value;
        break;
    case 3:
        liveGame.itemRoom[index] = value;
        break;
    case 4:
        liveGame.nounAlias[index] = value;
        break;
    default:
        liveGame.verbAlias[index] = value;
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pristine();
    newGame();
    size_t at = 0;
    while (size - at >= PokeSize && data[at] == '!') {
        poke(data + at);
        at += PokeSize;
    }
    const std::string text(reinterpret_cast<const char*>(data) + at, size - at);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // The callers stop submitting once the game has ended; a new game goes on.
        if (liveGame.ended) newGame();
        // Nor while the Save / Load panel is open: the player closes it first.
        closeSaveLoadPanel();
        interpretCommand(text.substr(start, end - start));
        if (liveGame.rawLineCount < 0 || liveGame.rawLineCount > TranscriptCapacity) std::abort();
        start = end + 1;
    }
    return 0;
}
