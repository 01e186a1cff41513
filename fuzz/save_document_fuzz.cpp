// Arbitrary bytes as a save document: the validator and the load's reading
// into a scratch record must never crash, read outside the text or a table,
// or leave the transcript count outside its table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/game_state.h"
#include "saves/save_document_reader.h"
#include "saves/save_operations.h"

namespace {
void require(bool ok) {
    if (!ok) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string document(reinterpret_cast<const char*>(data), size);
    const bool valid = validateSaveDocument(document);
    require(verifySaveText(document) == (valid && size >= 100));

    for (const char* key : {"flag", "roomWall", "elapsedMs", "rawLines", "screenMode"}) {
        size_t position = findJsonKeyValue(document, key);
        require(position <= size + 1);
        std::string text = parseJsonString(document, position);
        require(text.size() <= size);
        parseJsonNumber(document, position);
        require(position <= size + 4 + 1);
    }

    static std::unique_ptr<GameState> scratch = [] {
        auto record = std::make_unique<GameState>();
        constructGameState(*record);
        return record;
    }();
    if (loadSaveDocumentInto(document, *scratch)) {
        require(scratch->rawLineCount >= 0 && scratch->rawLineCount <= TranscriptCapacity);
        require(scratch->clockSeconds >= 0 && scratch->clockSeconds <= 1e15);
        require(scratch->returnScreen == ScreenGame || scratch->returnScreen == ScreenHelpSplash);
    }
    return 0;
}
