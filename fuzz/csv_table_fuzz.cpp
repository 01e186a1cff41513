// Arbitrary bytes as one table file: the first byte picks the table kind, the
// rest is the file's content. Loading must never crash or leave a table.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/game_state.h"
#include "tables/csv_table_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const CsvTableKind kind = static_cast<CsvTableKind>(data[0] % CsvTableKindCount);
    const std::string content(reinterpret_cast<const char*>(data + 1), size - 1);
    // The symbol table only grows; keep it from filling up over many runs.
    if (liveGame.symbolCount > 200) constructGameState(liveGame);
    loadCsvTableText(content, "fuzz.csv", csvTableKindName(kind));
    return 0;
}
