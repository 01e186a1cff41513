// Shared set-up for the interface tests: the shipped style, a small synthetic
// font whose widths are easy to reason about, and a command list that records
// what a drawing routine queued.
#pragma once

#include "core/game_state.h"
#include "framebuffer_ppm.h"
#include "graphics/graphics_backend_state.h"
#include "graphics/graphics_commands.h"
#include "ui/font_metrics.h"
#include "ui/style_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace uitest {

inline std::string sourcePath(const std::string& relative) {
    return std::string(QUORVEX_SOURCE_DIR) + "/" + relative;
}

// Glyphs of the test font, lit in rows 1 to 6 and, as a signature that tells
// glyphs of one width apart, the low five bits of the code in row 7:
// - most printable codes: columns 1 to 5 (advance 7, both gaps; two of them
//   side by side overlap by one column, so each adds 12 pixels after the first 14);
// - "I", "i", "l", "!", ".", ":": column 3 only (advance 3, both gaps; no signature);
// - "M", "W": columns 0 to 7 (advance 8, no gaps);
// - digits: columns 1 to 5, but digits always advance 8 with no gaps;
// - the space and everything outside 33 to 126: blank.
inline void columnsForCode(int c, int& lo, int& hi) {
    lo = 1;
    hi = 5;
    if (c == 'I' || c == 'i' || c == 'l' || c == '!' || c == '.' || c == ':') lo = hi = 3;
    if (c == 'M' || c == 'W') {
        lo = 0;
        hi = 7;
    }
}

inline void rebuildLiveFont() {
    buildFontMetrics(liveFont,
                     std::string(reinterpret_cast<const char*>(liveGame.glyphBits), GlyphBitsSize),
                     true);
}

inline void installTestFont() {
    std::memset(liveGame.glyphBits, 0, sizeof liveGame.glyphBits);
    std::memset(liveGame.glyphLoaded, 0, sizeof liveGame.glyphLoaded);
    for (int c = 32; c <= 126; ++c) {
        liveGame.glyphLoaded[c] = 1;
        if (c == 32) continue;
        int lo, hi;
        columnsForCode(c, lo, hi);
        uint8_t bits = 0;
        for (int k = lo; k <= hi; ++k)
            bits |= static_cast<uint8_t>(0x80 >> k);
        for (int r = 1; r <= 6; ++r)
            liveGame.glyphBits[c * 8 + r] = bits;
        if (hi - lo >= 4) liveGame.glyphBits[c * 8 + 7] = static_cast<uint8_t>((c & 31) << 2);
    }
    rebuildLiveFont();
}

// Lit pixels of the glyphs that drawText uses for a text, for counting commands.
inline int litPixels(const std::string& text) {
    int n = 0;
    for (char ch : text) {
        int c = static_cast<unsigned char>(ch);
        if (!liveGame.glyphLoaded[c]) c = 32;
        const int skip = liveFont.leftSkip[c];
        for (int r = 0; r < 8; ++r)
            for (int k = skip; k < skip + liveFont.advance[c] && k < 8; ++k)
                if (liveGame.glyphBits[c * 8 + r] & (0x80 >> k)) ++n;
    }
    return n;
}

inline void loadShippedStyle() {
    styleSheet = StyleSheet{};
    screenLayout = ScreenLayout{};
    ASSERT_TRUE(compileStyleMicrocode(sourcePath("style/native-css.mcode")));
}

// Lets drawing routines queue commands without a backend, so a test can read them back.
inline void captureCommands() {
    graphics.opened = 1;
    graphics.fault = FaultNone;
    graphics.commandCount = 0;
    std::memset(graphics.declared, 0, sizeof graphics.declared);
    graphics.declared[OpClear] = graphics.declared[OpRect] = graphics.declared[OpPresent] = 1;
}

struct Rect {
    int32_t x, y, w, h;
    uint32_t color;
    bool operator==(const Rect&) const = default;
};

inline std::vector<Rect> queuedRects(int from = 0) {
    std::vector<Rect> rects;
    for (int i = from; i < graphics.commandCount; ++i) {
        const GraphicsCommand& c = graphics.commands[i];
        if (c.opcode != OpRect) continue;
        rects.push_back({c.intArgs[0], c.intArgs[1], c.intArgs[2], c.intArgs[3],
                         static_cast<uint32_t>(c.intArgs[4])});
    }
    return rects;
}

inline std::vector<Rect> rectsOfColor(const std::vector<Rect>& rects, uint32_t color) {
    std::vector<Rect> out;
    for (const Rect& r : rects)
        if (r.color == color) out.push_back(r);
    return out;
}

// The bounding box of the 2 x 2 text rectangles in a colour within a window region.
struct Box {
    int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    int count = 0;
};

inline Box textBox(const std::vector<Rect>& rects, uint32_t color, int32_t x0, int32_t y0,
                   int32_t x1, int32_t y1) {
    Box b;
    for (const Rect& r : rects) {
        if (r.color != color || r.w != 2 || r.h != 2) continue;
        if (r.x < x0 || r.x >= x1 || r.y < y0 || r.y >= y1) continue;
        b.left = std::min(b.left, r.x);
        b.top = std::min(b.top, r.y);
        b.right = std::max(b.right, r.x + 2);
        b.bottom = std::max(b.bottom, r.y + 2);
        ++b.count;
    }
    return b;
}

class UiTest : public testing::Test {
  protected:
    void SetUp() override {
        constructGameState(liveGame);
        loadShippedStyle();
        installTestFont();
        captureCommands();
    }
    void TearDown() override {
        graphics.opened = 0;
        graphics.commandCount = 0;
        graphics.fault = FaultNone;
    }
};

} // namespace uitest

#include "graphics/presentation_backend.h"

#include <cstdio>
#include <cstdlib>

namespace uitest {

// Opens the Software backend over its memory-only screen so a composed frame
// can be presented and read back pixel by pixel.
inline bool openSoftwareFramebuffer() {
    if (!openBackend("Software", sourcePath("microcode/graphics.mcode"), WindowWidth, WindowHeight))
        return false;
    graphicsOpen = 1;
    return true;
}

inline void closeSoftwareFramebuffer() {
    closeBackend();
    graphicsOpen = 0;
}

inline uint32_t pixel(int32_t x, int32_t y) {
    return graphics.framebuffer[static_cast<size_t>(y) * WindowWidth + x];
}

// With QUORVEX_FRAME_DUMP set to a directory, writes the framebuffer there as a
// PPM image, to be looked at (ImageMagick turns it into a PNG).
inline void dumpFramebuffer(const std::string& name) {
    const char* dir = std::getenv("QUORVEX_FRAME_DUMP");
    if (!dir || !*dir) return;
    writeFramebufferPpm(std::string(dir) + "/" + name + ".ppm");
}

} // namespace uitest

#include "ui/text_drawing.h"

namespace uitest {

// The rectangles that drawText queues for a text, without leaving them queued.
inline std::vector<Rect> textRects(int32_t x, int32_t y, const std::string& text, uint32_t color) {
    const int32_t saved = graphics.commandCount;
    drawText(x, y, text, color);
    std::vector<Rect> rects = queuedRects(saved);
    graphics.commandCount = saved;
    return rects;
}

// The 2 x 2 text rectangles of a colour inside a region, in queue order.
inline std::vector<Rect> textRectsIn(const std::vector<Rect>& rects, uint32_t color, int32_t x0,
                                     int32_t y0, int32_t x1, int32_t y1) {
    std::vector<Rect> out;
    for (const Rect& r : rects)
        if (r.color == color && r.w == 2 && r.h == 2 && r.x >= x0 && r.x < x1 && r.y >= y0 &&
            r.y < y1)
            out.push_back(r);
    return out;
}

} // namespace uitest
