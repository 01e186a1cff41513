/*
 * Holds the one backend record and the checks made before a backend opens or draws.
 * beginBackendOpen clears what an earlier run left and validates the request; frameOpcodesUpTo
 * looks through the whole queue before the first draw. Both return false with the reason in
 * graphics.fault.
 */
#include "graphics/graphics_backend_state.h"

#include "core/microcode_line.h"
#include "graphics/graphics_microcode.h"

namespace {
// One fixed array for the whole run: queueing never allocates.
GraphicsCommand commandStorage[GraphicsCommandCapacity];
} // namespace

// The values follow the field order of the struct. The declared table starts all zero, so no
// opcode can be queued yet.
GraphicsBackendState graphics = {"", "", 0, 0, 0, {}, 0, 0, commandStorage, {}};

bool beginBackendOpen(const std::string& name, const std::string& microcodePath, int32_t width,
                      int32_t height, const char* ownName) {
    graphics.commandCount = 0;
    graphics.fault = FaultNone;
    graphics.opened = 0;
    graphics.message.clear();
    if (width < 16 || width > 4096 || height < 16 || height > 4096) {
        graphics.fault = FaultBadSize;
        return false;
    }
    // Only name is folded, so ownName must itself be in capitals: " d3d11 " matches "D3D11".
    if (upperCaseAscii(trimBlanks(name)) != ownName) {
        graphics.fault = FaultWrongBackend;
        return false;
    }
    // Size and name are stored after this last check, so a refused open leaves the previous ones
    // standing.
    if (!compileGraphicsMicrocode(microcodePath)) return false;
    graphics.width = width;
    graphics.height = height;
    graphics.backendName = name;
    return true;
}

bool frameOpcodesUpTo(int32_t highest) {
    for (int32_t i = 0; i < graphics.commandCount; ++i) {
        const int32_t opcode = graphics.commands[i].opcode;
        if (opcode < OpClear || opcode > highest) {
            graphics.fault = FaultOpcodeUnsupported;
            return false;
        }
    }
    return true;
}
