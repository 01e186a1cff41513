// Composes the help splash exactly as the program's first frames show it, on the
// Software backend's memory framebuffer, and writes it as two PPM images: one
// with the caret lit and one without, since the caret blink follows the clock.
// The Wine window test compares a screenshot of the real window with them.
//
//   compose_splash_frame ASSET_ROOT OUTPUT_DIR
//
// writes OUTPUT_DIR/splash-caret-on.ppm and OUTPUT_DIR/splash-caret-off.ppm.
#include "core/game_state.h"
#include "core/transcript.h"
#include "graphics/graphics_backend_state.h"
#include "graphics/graphics_commands.h"
#include "tables/csv_dataset_load.h"
#include "ui/frame_composition.h"
#include "ui/style_sheet.h"

#include <cstdio>
#include <string>

namespace {

bool writePpm(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", GraphicsWindowWidth, GraphicsWindowHeight);
    for (uint32_t p : graphics.framebuffer) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16),
                                      static_cast<unsigned char>(p >> 8),
                                      static_cast<unsigned char>(p)};
        std::fwrite(rgb, 1, 3, f);
    }
    return std::fclose(f) == 0;
}

// Composes and presents the frame for a seconds-counter reading, then saves it.
bool composeAt(double now, const std::string& path) {
    composeGameFrame(now);
    presentFrame();
    if (getGraphicsFault() != FaultNone) {
        std::fprintf(stderr, "frame fault %d: %s\n", getGraphicsFault(),
                     getBackendMessage().c_str());
        return false;
    }
    if (!writePpm(path)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ASSET_ROOT OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    const std::string out = argv[2];
    if (!loadCsvDataset(root + "/data/csv")) {
        std::fprintf(stderr, "the data set in %s/data/csv does not load\n", root.c_str());
        return 1;
    }
    if (!compileStyleMicrocode(root + "/style/native-css.mcode")) {
        std::fprintf(stderr, "the style microcode does not compile\n");
        return 1;
    }
    if (!startGraphics("Software", root + "/microcode/graphics.mcode")) {
        std::fprintf(stderr, "the Software backend does not open: %s\n",
                     getBackendMessage().c_str());
        return 1;
    }
    enterHelpSplash();
    // The caret shows in the first half of every second of the counter.
    const bool ok = composeAt(0.0, out + "/splash-caret-on.ppm") &&
                    composeAt(0.5, out + "/splash-caret-off.ppm");
    stopGraphics();
    graphicsOpen = 0;
    return ok ? 0 : 1;
}
