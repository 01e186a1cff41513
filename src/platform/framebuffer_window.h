// Our framebuffer window library: one window over a 32-bit pixel screen, run by
// a thread of its own, with its events, key buffer, held keys and mouse kept
// behind one lock. The program reads and writes it only through these calls.
#pragma once

#include <cstdint>
#include <string>

enum FramebufferEventKind : int32_t {
    WindowKeyPress = 1,
    WindowKeyRelease = 2,
    WindowKeyRepeat = 3,
    WindowFocusLost = 12,
    WindowCloseRequest = 13,
};

struct FramebufferWindowEvent {
    int32_t kind;
    int32_t scanCode; // PC set-1 scan code; right Ctrl is 157
    int32_t charCode; // the key's character, 0 when it has none
    // The key's Windows virtual-key code, which follows the layout's labels
    // (the key labelled A is 'A' wherever it sits); 0 when unknown.
    int32_t virtualKey;
};

struct FramebufferScreenInfo {
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;
    int32_t bytesPerPixel;
    int32_t pitch; // bytes from one row to the next
};

// The scan code that the close request carries in the key buffer after the byte 255.
constexpr char FramebufferCloseKey = 'k';
constexpr int32_t FramebufferRightCtrl = 157;

// 0 when the window is open; only 32 bits per pixel, one page, windowed are offered.
int openFramebufferScreen(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t pages,
                          int32_t windowed);
// Keeps the first 127 characters.
void setFramebufferTitle(const std::string& title);
void closeFramebufferScreen();
// False when no screen is open.
bool getFramebufferScreenInfo(FramebufferScreenInfo& info);
// The pixel pointer is valid only between lock and unlock; unlock shows the screen.
void lockFramebufferScreen();
uint32_t* getFramebufferPixels();
void unlockFramebufferScreen();
// The native window handle, 0 when there is none.
uintptr_t getFramebufferWindowHandle();

// The oldest queued event; false when none is waiting.
bool nextFramebufferWindowEvent(FramebufferWindowEvent& event);
// One byte for a key with a character, 255 and the scan code for one without;
// 255 and "k" for the close request, which no key makes; "" when the buffer is
// empty.
std::string readFramebufferKey();
bool isFramebufferKeyHeld(int32_t scanCode);
// 0 with the pointer position, the wheel's running count (up counts up) and the
// buttons (1 left, 2 right, 4 middle); non-zero when no window is open.
int getFramebufferMouseState(int32_t& x, int32_t& y, int32_t& wheel, int32_t& buttons);

// What the window (or a test, on the memory-only screen) feeds in. Each takes the lock.
void resetFramebufferInput();
void recordFramebufferKey(int32_t kind, int32_t scanCode, int32_t charCode, int32_t virtualKey);
void recordFramebufferFocusLost();
void recordFramebufferCloseRequest();
void recordFramebufferPointer(int32_t x, int32_t y);
void recordFramebufferButton(int32_t button, bool down);
void recordFramebufferWheel(int32_t steps);
void setFramebufferMouseAvailable(bool available);
