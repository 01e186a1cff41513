// The cost of finding a key in a damaged save document, and of loading a slot
// that holds one, beside one plain search over the same text. The document is
// `{"version":1,"flag" "flag" ... }}`: the key's name stands many times with no
// colon after it, the shape that once made each search cost the square of the
// document's size. Sizes run from 1 MiB to the 8 MiB that Load accepts.
#include "core/game_state.h"
#include "core/startup_log.h"
#include "saves/save_document_reader.h"
#include "saves/save_operations.h"
#include "saves/save_slots.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr size_t MiB = 1024 * 1024;

std::string damagedDocument(size_t bytes) {
    std::string document = "{\"version\":1,";
    const std::string repeated = "\"flag\" ";
    while (document.size() + repeated.size() + 2 <= bytes)
        document += repeated;
    document.resize(bytes - 2, ' ');
    document += "}}";
    return document;
}

const std::string& documentOf(size_t mebibytes) {
    static std::string documents[9];
    std::string& document = documents[mebibytes];
    if (document.empty()) document = damagedDocument(mebibytes * MiB);
    return document;
}

// A search that reads the whole text and finds nothing: the floor for any
// reader that looks at every byte once.
void BM_PlainSearch(benchmark::State& state) {
    const std::string& document = documentOf(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(document.find("\"flag\":"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
}

void BM_FindJsonKeyValue(benchmark::State& state) {
    const std::string& document = documentOf(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(findJsonKeyValue(document, "flag"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
}

// The whole Load of a slot holding the document: the file read, every key the
// load looks up, and the status line.
void BM_LoadSlot(benchmark::State& state) {
    const std::string& document = documentOf(static_cast<size_t>(state.range(0)));
    std::string folder = (std::filesystem::temp_directory_path() / "quorvex-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    localSaveDirectory = folder;
    startupLogPath = folder + "/startup.log";
    if (std::FILE* file = std::fopen((folder + "/damaged.json").c_str(), "wb")) {
        std::fwrite(document.data(), 1, document.size(), file);
        std::fclose(file);
    }
    constructGameState(liveGame);
    for (auto _ : state)
        loadSlot("damaged");
    if (liveGame.statusLine != "INVALID / INCOMPLETE JSON: damaged")
        state.SkipWithError(("unexpected status: " + liveGame.statusLine).c_str());
    destroyGameState(liveGame);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
}

} // namespace

BENCHMARK(BM_PlainSearch)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindJsonKeyValue)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSlot)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
