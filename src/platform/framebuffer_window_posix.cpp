// A memory-only screen for native builds: no display, nothing shown; input is
// whatever a test records through the feeding calls.
#include "platform/framebuffer_window_headless.h"

#include <cstring>

namespace {
struct HeadlessScreen {
    HeadlessScreenSetup setup;
    // Kept apart from `setup`, so a setup given while a screen is open changes nothing until the
    // next successful open copies it.
    HeadlessScreenSetup next;
    bool open;
    int32_t width, height, pitch;
    std::vector<uint8_t> bytes;
    std::string title;
    bool recording;
    std::vector<std::vector<uint32_t>> shown;
    int32_t showCount;
};

HeadlessScreen screen;
} // namespace

void setHeadlessScreenSetup(const HeadlessScreenSetup& setup) {
    screen.next = setup;
}
bool isHeadlessScreenOpen() {
    return screen.open;
}
std::string getHeadlessTitle() {
    return screen.title;
}

// Switching in either direction drops the frames kept so far, so a recording starts empty.
void recordHeadlessFrames(bool on) {
    screen.recording = on;
    screen.shown.clear();
}

// The reference is to the live list: later unlocks append to it while recording, and the next open
// or recordHeadlessFrames call empties it.
const std::vector<std::vector<uint32_t>>& getHeadlessShownFrames() {
    return screen.shown;
}
int32_t getHeadlessShowCount() {
    return screen.showCount;
}

// A refused open leaves `next` as it is, so failOpen keeps failing until another setup is set. A
// successful one clears title, frames and count, which stay readable after a close until then.
int openFramebufferScreen(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t pages,
                          int32_t windowed) {
    if (screen.open || screen.next.failOpen) return -1;
    if (width < 1 || height < 1 || bitsPerPixel != 32 || pages != 1 || !windowed) return -1;
    screen.setup = screen.next;
    screen.width = width;
    screen.height = height;
    screen.pitch = screen.setup.pitch > 0 ? screen.setup.pitch : width * 4;
    // At least one packed row per row, so a short reported pitch never writes outside.
    int32_t stride = screen.pitch > width * 4 ? screen.pitch : width * 4;
    // Width 10 needs 40 bytes a row: pitch 64 gives a stride of 64, while pitch 20 still gets 40,
    // although 20 is what is reported.
    screen.bytes.assign(static_cast<size_t>(stride) * height, 0);
    screen.title.clear();
    screen.shown.clear();
    screen.showCount = 0;
    screen.open = true;
    resetFramebufferInput();
    setFramebufferMouseAvailable(true);
    return 0;
}

void setFramebufferTitle(const std::string& title) {
    if (screen.open) screen.title = title.substr(0, 127);
}

void closeFramebufferScreen() {
    if (!screen.open) return;
    screen.open = false;
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<uint8_t>().swap(screen.bytes);
    setFramebufferMouseAvailable(false);
}

bool getFramebufferScreenInfo(FramebufferScreenInfo& info) {
    if (!screen.open) return false;
    const HeadlessScreenSetup& s = screen.setup;
    // Reported values replace the real ones in the answer alone; the buffer and the recorded
    // frames keep the size given at open.
    info.width = s.reportedWidth > 0 ? s.reportedWidth : screen.width;
    info.height = s.reportedHeight > 0 ? s.reportedHeight : screen.height;
    info.bitsPerPixel = s.bitsPerPixel > 0 ? s.bitsPerPixel : 32;
    info.bytesPerPixel = s.bytesPerPixel > 0 ? s.bytesPerPixel : 4;
    info.pitch = screen.pitch;
    return true;
}

// Nothing paints from another thread here, so there is nothing to hold.
void lockFramebufferScreen() {}

uint32_t* getFramebufferPixels() {
    if (!screen.open || screen.setup.pixelsUnavailable) return nullptr;
    return reinterpret_cast<uint32_t*>(screen.bytes.data());
}

void unlockFramebufferScreen() {
    if (!screen.open || screen.setup.pixelsUnavailable) return;
    ++screen.showCount;
    if (!screen.recording) return;
    // Row r starts at r x pitch in the buffer but at r x width pixels in the frame, which drops
    // the padding: with width 10 and pitch 64, row 2 is copied from byte 128 to pixel 20.
    std::vector<uint32_t> frame(static_cast<size_t>(screen.width) * screen.height);
    for (int32_t r = 0; r < screen.height; ++r)
        std::memcpy(&frame[static_cast<size_t>(r) * screen.width],
                    &screen.bytes[static_cast<size_t>(r) * screen.pitch],
                    static_cast<size_t>(screen.width) * 4);
    screen.shown.push_back(std::move(frame));
}

uintptr_t getFramebufferWindowHandle() {
    return 0;
}
