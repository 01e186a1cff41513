#include "graphics/graphics_microcode.h"

#include "core/microcode_line.h"
#include "graphics/graphics_backend_state.h"

#include <cstring>

namespace {
const char* const opcodeKeywords[10] = {"",     "CLEAR",  "RECT",    "PRESENT", "LINE",
                                        "TRI2", "VIEW3D", "MATRIX4", "TRI3",    "DEPTH"};

bool fail() {
    graphics.fault = FaultMicrocodeInvalid;
    return false;
}

// One line, trimmed of blanks (code 32 only) and neither empty nor a comment;
// false refuses the file.
bool compileGraphicsLine(const std::string& line, bool& versionSeen) {
    std::string keyword = getGraphicsMicrocodeField(line, 0);
    // -1 unless the number is decimal digits worth 0 to 9.
    int32_t value = parseBoundedNumber(getGraphicsMicrocodeField(line, 1), 9);
    if (keyword == "VERSION") {
        if (value != 2 || versionSeen) return false;
        versionSeen = true;
        return true;
    }
    if (value < 1 || value > 9 || !versionSeen) return false;
    if (keyword != opcodeKeywords[value] || graphics.declared[value]) return false;
    graphics.declared[value] = 1;
    return true;
}
} // namespace

std::string getGraphicsMicrocodeField(const std::string& line, int n) {
    size_t bar = line.find('|');
    if (n == 0) return upperCaseAscii(trimBlanks(line.substr(0, bar)));
    if (n != 1 || bar == std::string::npos) return "";
    size_t second = line.find('|', bar + 1);
    size_t length = second == std::string::npos ? std::string::npos : second - bar - 1;
    return trimBlanks(line.substr(bar + 1, length));
}

bool compileGraphicsMicrocode(const std::string& path) {
    std::memset(graphics.declared, 0, sizeof(graphics.declared));
    bool versionSeen = false;
    const MicrocodeReadResult read = readMicrocodeFile(
        path, [&](const std::string& line) { return compileGraphicsLine(line, versionSeen); });
    // A file that opens but cannot be read to its end is no more usable than
    // one that cannot be opened, and nothing in it was found wrong.
    if (read == MicrocodeNotOpened || read == MicrocodeNotRead) {
        graphics.fault = FaultMicrocodeMissing;
        return false;
    }
    if (read == MicrocodeLineRefused || !versionSeen || !graphics.declared[OpClear] ||
        !graphics.declared[OpRect] || !graphics.declared[OpPresent])
        return fail();
    return true;
}
