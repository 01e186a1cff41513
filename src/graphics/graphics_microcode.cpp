#include "graphics/graphics_microcode.h"

#include "core/microcode_line.h"
#include "graphics/graphics_backend_state.h"

#include <cstring>
#include <vector>

namespace {
const char* const opcodeKeywords[10] = {"",     "CLEAR",  "RECT",    "PRESENT", "LINE",
                                        "TRI2", "VIEW3D", "MATRIX4", "TRI3",    "DEPTH"};

bool fail() {
    graphics.fault = FaultMicrocodeInvalid;
    return false;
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
    // Lines arrive trimmed of blanks (code 32 only), without comments and empty lines.
    std::vector<std::string> lines;
    if (!readMicrocodeLines(path, lines)) {
        graphics.fault = FaultMicrocodeMissing;
        return false;
    }
    bool versionSeen = false;
    for (const std::string& line : lines) {
        std::string keyword = getGraphicsMicrocodeField(line, 0);
        // -1 unless the number is decimal digits worth 0 to 9.
        int32_t value = parseBoundedNumber(getGraphicsMicrocodeField(line, 1), 9);
        if (keyword == "VERSION") {
            if (value != 2 || versionSeen) return fail();
            versionSeen = true;
            continue;
        }
        if (value < 1 || value > 9 || !versionSeen) return fail();
        if (keyword != opcodeKeywords[value] || graphics.declared[value]) return fail();
        graphics.declared[value] = 1;
    }
    if (!versionSeen || !graphics.declared[OpClear] || !graphics.declared[OpRect] ||
        !graphics.declared[OpPresent])
        return fail();
    return true;
}
