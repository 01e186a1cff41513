/*
 * Keeps pending actions in arrival order, along with the latches that mark a clipboard chord as
 * already fired. The lookups at the end turn chord and button codes into small indexes, with -1
 * for codes they do not know.
 */
#include "input/input_queue.h"

InputActionQueue inputQueue;
ShortcutLatches shortcutLatches;

int32_t pushInputAction(uint8_t code, int32_t arg, int32_t x, int32_t y) {
    // When the queue is full the newest action is dropped and overflow is set; the 512 already
    // waiting stay untouched.
    if (inputQueue.count >= InputQueueCapacity) {
        inputQueue.overflow = 1;
        return 1;
    }
    inputQueue.entries[inputQueue.count] = InputAction{code, arg, x, y};
    return ++inputQueue.count;
}

void pushBoundAction(uint8_t code, int32_t arg, int32_t x, int32_t y) {
    if (code != 0) pushInputAction(code, arg, x, y);
}

void clearShortcutLatches() {
    shortcutLatches = ShortcutLatches{0, 0, 0};
}

void releaseShortcutLatch(int32_t code) {
    switch (code) {
    // Code 0 frees all three latches at once.
    case 0:
        clearShortcutLatches();
        break;
    case ShortcutSelectAll:
        shortcutLatches.selectAllHeld = 0;
        break;
    case ShortcutCopy:
        shortcutLatches.copyHeld = 0;
        break;
    case ShortcutPaste:
        shortcutLatches.pasteHeld = 0;
        break;
    default:
        break;
    }
}

int32_t shortcutSlotOf(int32_t code) {
    switch (code) {
    case ShortcutSelectAll:
        return 0;
    case ShortcutCopy:
        return 1;
    case ShortcutPaste:
        return 2;
    default:
        return -1;
    }
}

int mouseButtonIndex(int32_t button) {
    switch (button) {
    case ButtonLeft:
        return 0;
    case ButtonRight:
        return 1;
    case ButtonMiddle:
        return 2;
    default:
        return -1;
    }
}
