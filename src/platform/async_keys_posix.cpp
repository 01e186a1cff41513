#include "platform/async_keys.h"

// Native builds have no window of their own in front; tests may script this.
namespace {
bool foregroundOurs = false;
bool keysDown[6] = {};
} // namespace

void scriptAsyncKeys(bool foreground, const bool down[6]) {
    foregroundOurs = foreground;
    for (int i = 0; i < 6; ++i)
        keysDown[i] = down[i];
}

bool platformForegroundWindowIsOurs() {
    return foregroundOurs;
}

bool platformAsyncKeyDown(AsyncKey key) {
    return keysDown[key];
}
