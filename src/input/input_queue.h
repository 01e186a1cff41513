// The fixed queue between reading window events and applying them, and the
// latches that let a held clipboard chord fire once.
#pragma once

#include <cstdint>

enum MouseButton : int32_t {
    ButtonLeft = 1,
    ButtonRight = 2,
    ButtonMiddle = 4,
};

enum ShortcutCode : int32_t {
    ShortcutSelectAll = 1,
    ShortcutCopy = 3,
    ShortcutPaste = 22,
};

constexpr int InputQueueCapacity = 512;

struct InputAction {
    uint8_t code;
    int32_t arg;
    int32_t x;
    int32_t y;
};

struct InputActionQueue {
    InputAction entries[InputQueueCapacity];
    int32_t count;
    int32_t overflow;
};

struct ShortcutLatches {
    int32_t selectAllHeld;
    int32_t copyHeld;
    int32_t pasteHeld;
};

extern InputActionQueue inputQueue;
extern ShortcutLatches shortcutLatches;

int32_t pushInputAction(uint8_t code, int32_t arg, int32_t x, int32_t y);
void pushBoundAction(uint8_t code, int32_t arg, int32_t x, int32_t y);
void clearShortcutLatches();
void releaseShortcutLatch(int32_t code);
int32_t shortcutSlotOf(int32_t code);
// The ShortcutCode of each latch slot, the inverse of shortcutSlotOf.
constexpr int32_t ShortcutOfSlot[3] = {ShortcutSelectAll, ShortcutCopy, ShortcutPaste};
// 0, 1 or 2 for the left, right and middle button (their binding slots); -1 for any other.
int mouseButtonIndex(int32_t button);
