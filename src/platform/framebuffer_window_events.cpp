// The event queue, key buffer, held keys and mouse of the framebuffer window,
// shared by the Win32 window thread and the memory-only screen of native builds.
#include "platform/framebuffer_window.h"

#include <mutex>

namespace {
constexpr int EventCapacity = 1024;
constexpr int KeyCapacity = 256;

struct BufferedKey {
    uint8_t length;
    uint8_t bytes[2];
};

struct FramebufferInput {
    std::mutex lock;
    FramebufferWindowEvent events[EventCapacity];
    int eventHead, eventCount;
    BufferedKey keys[KeyCapacity];
    int keyHead, keyCount;
    bool held[256];
    bool mouseAvailable;
    int32_t x, y, wheel, buttons;
};

FramebufferInput input;

// Full queues drop the newest entry: the poll empties them every pass, so this
// only happens when the program has stalled.
void pushEvent(int32_t kind, int32_t scanCode = 0, int32_t charCode = 0, int32_t virtualKey = 0) {
    if (input.eventCount == EventCapacity) return;
    input.events[(input.eventHead + input.eventCount++) % EventCapacity] = {kind, scanCode,
                                                                            charCode, virtualKey};
}

void pushKey(uint8_t first, uint8_t second, uint8_t length) {
    if (input.keyCount == KeyCapacity) return;
    input.keys[(input.keyHead + input.keyCount++) % KeyCapacity] = {length, {first, second}};
}
} // namespace

void resetFramebufferInput() {
    std::lock_guard<std::mutex> guard(input.lock);
    input.eventHead = input.eventCount = 0;
    input.keyHead = input.keyCount = 0;
    for (bool& h : input.held)
        h = false;
    input.x = input.y = input.wheel = input.buttons = 0;
}

void recordFramebufferKey(int32_t kind, int32_t scanCode, int32_t charCode, int32_t virtualKey) {
    if (scanCode < 0 || scanCode > 255) return;
    std::lock_guard<std::mutex> guard(input.lock);
    if (kind == WindowKeyRelease) {
        input.held[scanCode] = false;
    } else if (kind == WindowKeyPress || kind == WindowKeyRepeat) {
        input.held[scanCode] = true;
        // A key without a character whose scan code is the close request's
        // (F20, and the launch key once its extended flag is gone) stays out
        // of the buffer, where it would read as the close button; it still
        // comes as its event.
        if (charCode > 0 && charCode < 256)
            pushKey(static_cast<uint8_t>(charCode), 0, 1);
        else if (scanCode != FramebufferCloseKey)
            pushKey(255, static_cast<uint8_t>(scanCode), 2);
    } else {
        return;
    }
    pushEvent(kind, scanCode, charCode > 0 && charCode < 256 ? charCode : 0, virtualKey);
}

void recordFramebufferFocusLost() {
    std::lock_guard<std::mutex> guard(input.lock);
    // Releases that happen while another window has the focus never reach us.
    for (bool& h : input.held)
        h = false;
    input.buttons = 0;
    pushEvent(WindowFocusLost);
}

void recordFramebufferCloseRequest() {
    std::lock_guard<std::mutex> guard(input.lock);
    pushEvent(WindowCloseRequest);
    pushKey(255, static_cast<uint8_t>(FramebufferCloseKey), 2);
}

void recordFramebufferPointer(int32_t x, int32_t y) {
    std::lock_guard<std::mutex> guard(input.lock);
    input.x = x;
    input.y = y;
}

void recordFramebufferButton(int32_t button, bool down) {
    std::lock_guard<std::mutex> guard(input.lock);
    if (down)
        input.buttons |= button;
    else
        input.buttons &= ~button;
}

void recordFramebufferWheel(int32_t steps) {
    std::lock_guard<std::mutex> guard(input.lock);
    input.wheel += steps;
}

void setFramebufferMouseAvailable(bool available) {
    std::lock_guard<std::mutex> guard(input.lock);
    input.mouseAvailable = available;
}

bool nextFramebufferWindowEvent(FramebufferWindowEvent& event) {
    std::lock_guard<std::mutex> guard(input.lock);
    if (input.eventCount == 0) return false;
    event = input.events[input.eventHead];
    input.eventHead = (input.eventHead + 1) % EventCapacity;
    --input.eventCount;
    return true;
}

std::string readFramebufferKey() {
    std::lock_guard<std::mutex> guard(input.lock);
    if (input.keyCount == 0) return "";
    const BufferedKey key = input.keys[input.keyHead];
    input.keyHead = (input.keyHead + 1) % KeyCapacity;
    --input.keyCount;
    return std::string(reinterpret_cast<const char*>(key.bytes), key.length);
}

bool isFramebufferKeyHeld(int32_t scanCode) {
    if (scanCode < 0 || scanCode > 255) return false;
    std::lock_guard<std::mutex> guard(input.lock);
    return input.held[scanCode];
}

int getFramebufferMouseState(int32_t& x, int32_t& y, int32_t& wheel, int32_t& buttons) {
    std::lock_guard<std::mutex> guard(input.lock);
    if (!input.mouseAvailable) return -1;
    x = input.x;
    y = input.y;
    wheel = input.wheel;
    buttons = input.buttons;
    return 0;
}
