/*
 * Answers both queries through the Win32 API, matching process ids for the foreground window and
 * virtual-key codes for the keys.
 */
#include "platform/async_keys.h"

#include <windows.h>

bool platformForegroundWindowIsOurs() {
    HWND window = GetForegroundWindow();
    if (window == nullptr) return false;
    // Stays 0 if the lookup fails, which then counts as not ours.
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    return owner != 0 && owner == GetCurrentProcessId();
}

bool platformAsyncKeyDown(AsyncKey key) {
    int vk = 0;
    switch (key) {
    case AsyncKeyCtrl:
        vk = VK_CONTROL;
        break;
    case AsyncKeyShift:
        vk = VK_SHIFT;
        break;
    case AsyncKeyInsert:
        vk = VK_INSERT;
        break;
    case AsyncKeyA:
        vk = 'A';
        break;
    case AsyncKeyC:
        vk = 'C';
        break;
    case AsyncKeyV:
        vk = 'V';
        break;
    }
    // The high bit means down now; the others are masked off.
    return (GetAsyncKeyState(vk) & 0x8000) != 0;
}
