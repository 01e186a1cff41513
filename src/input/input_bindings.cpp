/*
 * Turns the keyboard and mouse text files into lookup tables from event codes to action codes.
 * compileInputMicrocode clears the input state, then passes each file's lines through
 * compileInputLine, which checks the version and resolves the action name, and applyBindingLine,
 * which writes the table entry. A refused line fails its file, but entries written before it stay
 * in inputBindings, so callers must heed a false result.
 */
#include "input/input_bindings.h"

#include <cstring>

#include "core/game_state.h"
#include "core/microcode_line.h"
#include "input/command_history.h"
#include "input/input_dispatch.h"
#include "input/input_poll.h"
#include "input/input_queue.h"

InputBindings inputBindings;

namespace {
// A name's position is its action code, so the order must match InputActionCode.
const char* const actionNames[] = {
    "NOP",          "TEXT",     "ACCEPT", "BACKSPACE",    "QUIT",      "SCROLL_UP",  "SCROLL_DOWN",
    "FOCUS_INPUT",  "POINTER",  "CLICK",  "CANCEL",       "OPEN_SAVE", "HISTORY_UP", "HISTORY_DOWN",
    "TOGGLE_GLYPH", "LEFT",     "RIGHT",  "HOME",         "END",       "DELETE",     "SELECT_ALL",
    "COPY",         "DRAG_END", "PASTE",  "CONTEXT_MENU",
};

// One binding line of either file kind; false rejects the file.
bool applyBindingLine(const std::string& line, const std::string& keyword, InputFileKind kind,
                      int32_t action) {
    int32_t value = parseBoundedNumber(getMicrocodeField(line, 1), 255);
    if (kind == InputFileKeyboard) {
        if (keyword == "KEY" || keyword == "EXT") {
            // Anything but a number from 0 to 255 arrives as -1, which would index before the
            // table.
            if (value < 0) return false;
            (keyword == "KEY" ? inputBindings.keyTable : inputBindings.extTable)[value] =
                static_cast<uint8_t>(action);
            return true;
        }
        if (keyword == "RANGE") {
            int32_t last = parseBoundedNumber(getMicrocodeField(line, 2), 255);
            // An invalid end is -1 and so lies below a valid start; this one test rejects it as
            // well as a reversed range.
            if (value < 0 || value > last) return false;
            // Both ends are included: 65 to 90 sets 26 entries. A later line for the same code
            // replaces the earlier one.
            for (int32_t code = value; code <= last; ++code)
                inputBindings.keyTable[code] = static_cast<uint8_t>(action);
            return true;
        }
        return false;
    }
    if (keyword == "MOUSE" || keyword == "RELEASE") {
        int index = mouseButtonIndex(value);
        if (index < 0) return false;
        (keyword == "MOUSE" ? inputBindings.mouseDown : inputBindings.mouseRelease)[index] =
            static_cast<uint8_t>(action);
        return true;
    }
    if (keyword == "WHEEL") {
        std::string direction = upperCaseAscii(getMicrocodeField(line, 1));
        if (direction == "UP")
            inputBindings.wheelUp = static_cast<uint8_t>(action);
        else if (direction == "DOWN")
            inputBindings.wheelDown = static_cast<uint8_t>(action);
        else
            return false;
        return true;
    }
    if (keyword == "MOVE") {
        inputBindings.mouseMove = static_cast<uint8_t>(action);
        return true;
    }
    return false;
}

// Zeroed bindings mean NOP for every code. The history strings keep their text, but a count of 0
// puts them out of reach.
void resetInputState() {
    inputQueue.count = 0;
    inputQueue.overflow = 0;
    quitRequested = 0;
    commandHistory.count = 0;
    commandHistory.cursor = 0;
    resetInputPollState();
    liveGame.menuOpen = 0;
    liveGame.menuKind = MenuNone;
    liveGame.menuHover = -1;
    clearShortcutLatches();
    std::memset(&inputBindings, 0, sizeof(inputBindings));
}

// One line of a keyboard or mouse file; false refuses the file.
bool compileInputLine(const std::string& line, InputFileKind kind, bool& versionSeen,
                      int& bindings) {
    std::string keyword = upperCaseAscii(getMicrocodeField(line, 0));
    // RANGE has two numbers before its action, so the name sits one field further on.
    int32_t action = actionCodeFromName(getMicrocodeField(line, keyword == "RANGE" ? 3 : 2));
    if (keyword == "VERSION") {
        if (versionSeen || parseBoundedNumber(getMicrocodeField(line, 1), 255) != 1) return false;
        versionSeen = true;
        return true;
    }
    if (!versionSeen) return false;
    // MOVE needs no number, so its action may stand in field 1 when field 2 names none.
    if (action == -1 && keyword == "MOVE") action = actionCodeFromName(getMicrocodeField(line, 1));
    if (action == -1) return false;
    if (!applyBindingLine(line, keyword, kind, action)) return false;
    ++bindings;
    return true;
}
} // namespace

int32_t actionCodeFromName(const std::string& name) {
    std::string wanted = upperCaseAscii(trimBlanks(name));
    for (int32_t code = 0; code < static_cast<int32_t>(std::size(actionNames)); ++code)
        if (wanted == actionNames[code]) return code;
    return -1;
}

bool compileInputMicrocodeFile(const std::string& path, InputFileKind kind) {
    bool versionSeen = false;
    int bindings = 0;
    if (readMicrocodeFile(path, [&](const std::string& line) {
            return compileInputLine(line, kind, versionSeen, bindings);
        }) != MicrocodeLinesAccepted)
        return false;
    // A file holding nothing but a version line fails too.
    return versionSeen && bindings >= 1;
}

bool compileInputMicrocode(const std::string& microcodeDirectory) {
    resetInputState();
    if (!compileInputMicrocodeFile(microcodeDirectory + "/keyboard.mcode", InputFileKeyboard))
        return false;
    // There is no reset between the files, so the mouse entries join the keyboard ones.
    return compileInputMicrocodeFile(microcodeDirectory + "/mouse.mcode", InputFileMouse);
}
