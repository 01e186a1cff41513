// The operations every deliverable's presentation backend provides. Exactly one
// implementation is linked into each program and called directly.
#pragma once

#include <cstdint>
#include <string>

enum NativeEventKind : int32_t {
    EventNone = 0,
    EventChar = 1,
    EventNavKey = 2,
    EventButtonDown = 3,
    EventWheel = 4,
    EventPointerMove = 5,
    EventQuit = 6,
    EventFocus = 7,
    EventButtonUp = 8,
    EventShortcutUp = 9,
};

// One window event that a backend delivers itself; every field is 0 before it is filled.
struct NativeInputEvent {
    int32_t kind;
    int32_t code;
    int32_t x;
    int32_t y;
};

// Resets the state, checks the size (16 to 4096), the name (the deliverable's own,
// trimmed and upper-cased) and the graphics microcode, then opens the window.
bool openBackend(const std::string& name, const std::string& microcodePath, int32_t width,
                 int32_t height);
// Harmless when the backend is not open; the caller clears graphicsOpen.
void closeBackend();
// Runs and empties the list; false leaves the list and sets or keeps the fault.
bool executeGraphicsCommands();
bool hasNativeInputEvents();
bool pollNativeInputEvent(NativeInputEvent& event);
// False with the reason in the backend message, which is emptied first.
bool setClipboardText(const std::string& text);
// At most 32,768 bytes; "" with the reason in the backend message.
std::string getClipboardText();
