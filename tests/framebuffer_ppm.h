// The Software backend's memory framebuffer as a binary PPM image, which
// ImageMagick reads: the frames the Wine tests compare the window with, and
// the unit tests' dumps to look at.
#pragma once

#include "graphics/graphics_backend_state.h"
#include "graphics/graphics_commands.h"

#include <cstdio>
#include <string>

inline bool writeFramebufferPpm(const std::string& path) {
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
