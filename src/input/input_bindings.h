// Which keys, characters, scan codes and mouse events map to which input
// action, compiled from keyboard.mcode and mouse.mcode.
#pragma once

#include <cstdint>
#include <string>

enum InputActionCode : uint8_t {
    NOP = 0,
    TEXT = 1,
    ACCEPT = 2,
    BACKSPACE = 3,
    QUIT = 4,
    SCROLL_UP = 5,
    SCROLL_DOWN = 6,
    FOCUS_INPUT = 7,
    POINTER = 8,
    CLICK = 9,
    CANCEL = 10,
    OPEN_SAVE = 11,
    HISTORY_UP = 12,
    HISTORY_DOWN = 13,
    TOGGLE_GLYPH = 14,
    LEFT = 15,
    RIGHT = 16,
    HOME = 17,
    END = 18,
    DELETE = 19,
    SELECT_ALL = 20,
    COPY = 21,
    DRAG_END = 22,
    PASTE = 23,
    CONTEXT_MENU = 24,
};

enum InputFileKind : int32_t {
    InputFileKeyboard = 0,
    InputFileMouse = 1,
};

struct InputBindings {
    uint8_t keyTable[256];
    uint8_t extTable[256];
    uint8_t mouseDown[3];
    uint8_t mouseRelease[3];
    uint8_t wheelUp;
    uint8_t wheelDown;
    uint8_t mouseMove;
};

extern InputBindings inputBindings;

int32_t actionCodeFromName(const std::string& name);
bool compileInputMicrocodeFile(const std::string& path, InputFileKind kind);
// Resets the whole input state, then compiles keyboard.mcode and mouse.mcode.
bool compileInputMicrocode(const std::string& microcodeDirectory);
