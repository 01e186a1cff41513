/*
 * Draws queued graphics commands into an in-memory frame of 32-bit pixels and shows that frame by
 * copying it to the framebuffer window. openBackend must succeed first, since it allocates the
 * frame and sets graphics.opened, which executeGraphicsCommands requires. Commands run in queue
 * order and change just the memory frame until a present command copies it out. Failures to open
 * or present set graphics.fault, and a fault that is already set keeps a list from running.
 */
#include "graphics/software/software_backend.h"

#include "graphics/graphics_backend_state.h"
#include "platform/framebuffer_window.h"

#include <algorithm>
#include <cstring>

namespace {
// Clips to the frame before writing, so a rectangle partly or wholly outside is legal. With x = -5
// and w = 10, left becomes 0 and right 5, and five columns are filled.
void fillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color) {
    if (w <= 0 || h <= 0) return;
    // In 64 bits so that a rectangle reaching past the int32 range clips instead of wrapping.
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(int64_t{x} + w, graphics.width);
    const int64_t bottom = std::min<int64_t>(int64_t{y} + h, graphics.height);
    if (left >= right || top >= bottom) return;
    uint32_t* row = graphics.framebuffer.data() + top * graphics.width;
    for (int64_t r = top; r < bottom; ++r, row += graphics.width)
        std::fill(row + left, row + right, color);
}

bool presentToScreen() {
    FramebufferScreenInfo info = {};
    // The copy below relies on four-byte pixels and equal dimensions, so another format is
    // refused. The pitch may be larger than a packed row, but not smaller.
    if (!getFramebufferScreenInfo(info) || info.width != graphics.width ||
        info.height != graphics.height || info.bitsPerPixel != 32 || info.bytesPerPixel != 4 ||
        info.pitch < graphics.width * 4) {
        graphics.fault = FaultFramebufferFormat;
        graphics.message = "Software framebuffer format or pitch mismatch";
        return false;
    }
    lockFramebufferScreen();
    uint8_t* pixels = reinterpret_cast<uint8_t*>(getFramebufferPixels());
    if (!pixels) {
        unlockFramebufferScreen();
        graphics.fault = FaultFramebufferUnavailable;
        graphics.message = "Software framebuffer unavailable";
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(graphics.width) * 4;
    // Copies row by row because the window's pitch can exceed the frame's packed row of width * 4
    // bytes.
    for (int32_t r = 0; r < graphics.height; ++r)
        std::memcpy(pixels + static_cast<size_t>(r) * info.pitch,
                    graphics.framebuffer.data() + static_cast<size_t>(r) * graphics.width,
                    rowBytes);
    unlockFramebufferScreen();
    return true;
}
} // namespace

bool openBackend(const std::string& name, const std::string& microcodePath, int32_t width,
                 int32_t height) {
    if (!beginBackendOpen(name, microcodePath, width, height, SoftwareBackendName)) return false;
    if (openFramebufferScreen(width, height, 32, 1, 1) != 0) {
        graphics.fault = FaultBackendInit;
        return false;
    }
    setFramebufferTitle(SoftwareWindowTitle);
    graphics.framebuffer.assign(static_cast<size_t>(width) * height, 0);
    graphics.opened = 1;
    return true;
}

void closeBackend() {
    if (graphics.opened) {
        closeFramebufferScreen();
        // Swapping with an empty vector gives the memory back, which clear() would not do.
        std::vector<uint32_t>().swap(graphics.framebuffer);
    }
    graphics.opened = 0;
    graphics.commandCount = 0;
}

bool executeGraphicsCommands() {
    if (!graphics.opened || graphics.fault != FaultNone) return false;
    const GraphicsCommand* commands = graphics.commands;
    const int32_t count = graphics.commandCount;
    if (!frameOpcodesUpTo(OpPresent)) return false;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t* a = commands[i].intArgs;
        switch (commands[i].opcode) {
        case OpClear:
            std::fill(graphics.framebuffer.begin(), graphics.framebuffer.end(),
                      static_cast<uint32_t>(a[4]));
            break;
        case OpRect:
            fillRect(a[0], a[1], a[2], a[3], static_cast<uint32_t>(a[4]));
            break;
        case OpPresent:
            // Returning here skips the reset of commandCount, so the list stays queued with the
            // fault set.
            if (!presentToScreen()) return false;
            break;
        }
    }
    graphics.commandCount = 0;
    return true;
}

bool hasNativeInputEvents() {
    return false;
}

bool pollNativeInputEvent(NativeInputEvent&) {
    return false;
}
