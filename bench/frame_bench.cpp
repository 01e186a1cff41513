// The cost of one full frame: the Software backend composing and executing a
// frame whose output pane is filled with wrapped transcript text, and, on the
// same rectangles, SDL's software renderer on a 960 x 768 surface.
#include "core/game_state.h"
#include "graphics/graphics_backend_state.h"
#include "graphics/graphics_commands.h"
#include "graphics/presentation_backend.h"
#include "tables/csv_dataset_load.h"
#include "tables/csv_table_load.h"
#include "ui/font_metrics.h"
#include "ui/frame_composition.h"
#include "ui/style_sheet.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifdef QUORVEX_HAVE_SDL2
#include <SDL.h>
#endif

namespace {

// Root of the data, style and microcode paths, fixed when the program is compiled by a macro that
// must expand to a string.
const std::string sourceDir = QUORVEX_SOURCE_DIR;

// Without the shipped data set, a stand-in font of about the same ink: each
// printable glyph lit in columns 1 to 5 on alternate pixels of rows 1 to 7.
void installStandInFont() {
    std::memset(liveGame.glyphBits, 0, sizeof liveGame.glyphBits);
    // A space counts as loaded but keeps its zeroed rows, so it has no ink. Each other glyph owns
    // eight bytes from c * 8: 'A' (65) fills bytes 521 to 527 and leaves 520 blank. Four rows of
    // three pixels and three rows of five make 27 lit pixels.
    for (int c = 32; c <= 126; ++c) {
        liveGame.glyphLoaded[c] = 1;
        if (c == 32) continue;
        for (int r = 1; r < 8; ++r)
            liveGame.glyphBits[c * 8 + r] = static_cast<uint8_t>(r % 2 ? 0x54 : 0x7C);
    }
    buildLiveFont();
}

// Every benchmark calls this first, and the work is done once. ready is set before any step that
// can fail, so a failed set-up is remembered as false and not tried again.
bool prepare() {
    static bool ready = false;
    static bool ok = false;
    if (ready) return ok;
    ready = true;
    // The sources are tried from the fullest to the poorest. The notes go to stderr because the
    // benchmark library writes its results to stdout.
    if (loadCsvDataset(sourceDir + "/data/csv")) {
        std::fprintf(stderr, "frame_bench: shipped data set\n");
    } else if (loadCsvTable(sourceDir + "/data/csv/FONT.CSV", "FONT") > 0) {
        std::fprintf(stderr, "frame_bench: shipped font\n");
        buildLiveFont();
    } else {
        std::fprintf(stderr, "frame_bench: no shipped font; using a stand-in\n");
        installStandInFont();
    }
    // Both failures return with ok still false, so a benchmark reports "set-up failed" and times
    // nothing.
    if (!compileStyleMicrocode(sourceDir + "/style/native-css.mcode")) return false;
    if (!openBackend("Software", sourceDir + "/microcode/graphics.mcode", WindowWidth,
                     WindowHeight))
        return false;
    graphicsOpen = 1;
    // A full pane: every row filled with wrapped prose, the newest at the bottom.
    liveGame.activeScreen = ScreenGame;
    // The count must match the loop below, which fills every transcript entry; the pane then has
    // as much text to wrap as the record can hold.
    liveGame.rawLineCount = TranscriptCapacity;
    for (int i = 0; i < TranscriptCapacity; ++i)
        liveGame.rawLines[i] = "Line " + std::to_string(i) +
                               ": Rain drums on the slate roof while the lamp throws long, "
                               "restless shadows across the map table and the iron door.";
    liveGame.commandLine = "OPEN THE IRON DOOR WITH THE BRASS KEY";
    // The caret stands after the last of the 37 characters.
    liveGame.commandCaret = static_cast<int32_t>(liveGame.commandLine.size());
    liveGame.turns = 1234;
    // 3725 seconds is 1 h 2 min 5 s, so no part of the time is zero.
    liveGame.clockSeconds = 3725.0;
    ok = true;
    return ok;
}

// The rectangles of one composed frame (CLEAR and RECT, without PRESENT).
std::vector<GraphicsCommand> composedCommands() {
    // The count is reset before composing so that the list holds one frame only, and again after
    // copying so that no commands stay queued. The returned copy survives later writes to
    // graphics.commands.
    graphics.commandCount = 0;
    composeGameFrame(0.25);
    std::vector<GraphicsCommand> list(graphics.commands, graphics.commands + graphics.commandCount);
    graphics.commandCount = 0;
    return list;
}

// This is the peak of the whole process, in kilobytes on Linux. It never falls, so a benchmark
// that runs later also carries the peaks of those before it.
long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_SoftwareComposeAndPresent(benchmark::State& state) {
    if (!prepare()) {
        state.SkipWithError("set-up failed");
        return;
    }
    int32_t commands = 0;
    for (auto _ : state) {
        // Each iteration starts from an empty list; otherwise the new frame would be added to what
        // was there.
        graphics.commandCount = 0;
        composeGameFrame(0.25);
        commands = graphics.commandCount + 1; // with PRESENT
        presentFrame();
    }
    state.counters["commands"] = commands;
    state.counters["peak_rss_kb"] = static_cast<double>(peakRssKb());
}
BENCHMARK(BM_SoftwareComposeAndPresent)->Unit(benchmark::kMicrosecond);

void BM_SoftwareExecuteRects(benchmark::State& state) {
    if (!prepare()) {
        state.SkipWithError("set-up failed");
        return;
    }
    // Composing happens once, outside the timed loop, so that only the copy and the execution are
    // measured.
    const std::vector<GraphicsCommand> list = composedCommands();
    for (auto _ : state) {
        // The list is put back before each run, and this copy is part of the measured time. It
        // fits because the list was taken from the same array, and a byte copy requires
        // GraphicsCommand to be trivially copyable.
        std::memcpy(graphics.commands, list.data(), list.size() * sizeof(GraphicsCommand));
        graphics.commandCount = static_cast<int32_t>(list.size());
        if (!executeGraphicsCommands()) state.SkipWithError("execute failed");
        benchmark::DoNotOptimize(graphics.framebuffer.data());
    }
    state.counters["commands"] = static_cast<double>(list.size());
    state.counters["peak_rss_kb"] = static_cast<double>(peakRssKb());
}
BENCHMARK(BM_SoftwareExecuteRects)->Unit(benchmark::kMicrosecond);

#ifdef QUORVEX_HAVE_SDL2
// The same list through SDL's software renderer: runs of one colour become one
// SDL_RenderFillRects call, CLEAR becomes SDL_RenderClear.
void BM_SdlSoftwareRendererRects(benchmark::State& state) {
    if (!prepare()) {
        state.SkipWithError("set-up failed");
        return;
    }
    const std::vector<GraphicsCommand> list = composedCommands();
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, WindowWidth, WindowHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    // A failed surface leaves the renderer null as well, so the one test below covers both
    // failures.
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        state.SkipWithError(SDL_GetError());
        if (surface) SDL_FreeSurface(surface);
        return;
    }
    std::vector<SDL_Rect> batch;
    // A batch cannot outgrow the list, and clear() keeps the capacity, so the timed loop does not
    // allocate for it.
    batch.reserve(list.size());
    // Colours are packed as alpha, red, green, blue from the top byte down: 0xFF102030 gives red
    // 16, green 32, blue 48, alpha 255.
    auto setColor = [&](uint32_t c) {
        SDL_SetRenderDrawColor(renderer, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, c >> 24);
    };
    for (auto _ : state) {
        uint32_t batchColor = 0;
        auto flush = [&] {
            if (batch.empty()) return;
            setColor(batchColor);
            SDL_RenderFillRects(renderer, batch.data(), static_cast<int>(batch.size()));
            batch.clear();
        };
        for (const GraphicsCommand& c : list) {
            const int32_t* a = c.intArgs;
            const uint32_t color = static_cast<uint32_t>(a[4]);
            if (c.opcode == OpClear) {
                // Waiting rectangles are drawn before the clear; drawn later, they would appear on
                // top of it.
                flush();
                setColor(color);
                SDL_RenderClear(renderer);
            } else if (c.opcode == OpRect && a[2] > 0 && a[3] > 0) {
                // Only neighbours of one colour are joined, which keeps the painting order where
                // rectangles overlap. Red, red, blue, red makes three fill calls, of two, one and
                // one.
                if (!batch.empty() && color != batchColor) flush();
                batchColor = color;
                batch.push_back({a[0], a[1], a[2], a[3]});
            }
        }
        // The last run has no colour change after it to draw it. SDL may also queue its drawing,
        // so the flush below makes the work happen inside the iteration.
        flush();
        SDL_RenderFlush(renderer);
        benchmark::DoNotOptimize(surface->pixels);
    }
    state.counters["commands"] = static_cast<double>(list.size());
    state.counters["peak_rss_kb"] = static_cast<double>(peakRssKb());
    // The renderer draws into the surface, so it goes first.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_SdlSoftwareRendererRects)->Unit(benchmark::kMicrosecond);
#endif

} // namespace

BENCHMARK_MAIN();
