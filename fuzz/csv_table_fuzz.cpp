// Arbitrary bytes as one table file: the first byte picks the table kind, the
// rest is the file's content. Loading must never crash or leave a table.
#include "fuzz_scratch_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/game_state.h"
#include "tables/csv_table_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const CsvTableKind kind = static_cast<CsvTableKind>(data[0] % CsvTableKindCount);
    std::FILE* file = std::fopen(fuzzScratchFile().c_str(), "wb");
    if (!file || std::fwrite(data + 1, 1, size - 1, file) != size - 1) std::abort();
    std::fclose(file);
    // The symbol table only grows; keep it from filling up over many runs.
    if (liveGame.symbolCount > 200) constructGameState(liveGame);
    loadCsvTable(fuzzScratchFile(), csvTableKindName(kind));
    return 0;
}
