/*
 * Builds the list of drawing commands for a frame and hands it to the backend. The append
 * functions obtain a record from reserveGraphicsCommand and fill in the arguments their opcode
 * uses; presentFrame closes the list with PRESENT and has it executed. Faults are sticky: once one
 * is set, later appends are refused until the backend is opened again. startGraphics must succeed
 * before presentFrame does anything.
 */
#include "graphics/graphics_commands.h"

#include "core/game_state.h"
#include "core/microcode_line.h"
#include "core/startup_log.h"
#include "graphics/graphics_backend_state.h"
#include "graphics/presentation_backend.h"

#include <cstdlib>

int32_t graphicsOpen = 0;
std::string requestedBackendName;

bool startGraphics(const std::string& backendName, const std::string& microcodePath) {
    // Stored before the backend is tried, so the requested name can be read even after a failed
    // start.
    requestedBackendName = upperCaseAscii(trimBlanks(backendName));
    if (getBackendInterfaceVersion() != 1) return false;
    if (openBackend(requestedBackendName, microcodePath, GraphicsWindowWidth,
                    GraphicsWindowHeight)) {
        graphicsOpen = 1;
        return true;
    }
    appendStartupLog("ERROR: ostra start fault=" + std::to_string(getGraphicsFault()) + " " +
                     getBackendMessage());
    return false;
}

void presentFrame() {
    if (!graphicsOpen) return;
    // The result needs no check: a failed append leaves a fault set, and the Direct3D 11
    // executeGraphicsCommands, for one, returns false on a standing fault.
    appendGraphicsCommand(OpPresent, 0, 0, 0, 0, 0);
    if (executeGraphicsCommands()) return;
    appendStartupLog("ERROR: ostra execute fault=" + std::to_string(getGraphicsFault()) + " " +
                     getBackendMessage());
    // The window is left to the process exit: a failed frame ends the run at once.
    std::exit(ExitRenderError);
}

void stopGraphics() {
    closeBackend();
    graphicsOpen = 0;
}

int32_t reserveGraphicsCommand(int32_t opcode) {
    if (!graphics.opened) {
        graphics.fault = FaultNotOpen;
        return -1;
    }
    // A standing fault is kept, so the code reported later is that of the first cause and not of a
    // follow-up.
    if (graphics.fault != FaultNone) return -1;
    // The range test comes first because it guards the index: declared has entries 0 to 9, and
    // opcodes run from 1 to 9.
    if (opcode < OpClear || opcode > OpDepth || !graphics.declared[opcode]) {
        graphics.fault = FaultOpcodeNotDeclared;
        return -1;
    }
    if (graphics.commandCount >= GraphicsCommandCapacity) {
        graphics.fault = FaultQueueFull;
        return -1;
    }
    // Only the opcode is written here. Records are reused from frame to frame, so arguments the
    // caller does not fill still hold old values.
    graphics.commands[graphics.commandCount].opcode = opcode;
    return graphics.commandCount++;
}

bool appendGraphicsCommand(int32_t opcode, int32_t a1, int32_t a2, int32_t a3, int32_t a4,
                           int32_t a5) {
    int32_t index = reserveGraphicsCommand(opcode);
    if (index < 0) return false;
    int32_t* args = graphics.commands[index].intArgs;
    args[0] = a1;
    args[1] = a2;
    args[2] = a3;
    args[3] = a4;
    args[4] = a5;
    return true;
}

// The colour travels in the fifth argument, intArgs[4], the same place a rectangle has it; the
// four before it are unused.
bool appendClearCommand() {
    return appendGraphicsCommand(OpClear, 0, 0, 0, 0, static_cast<int32_t>(DefaultClearColor));
}

bool appendRectCommand(int32_t x, int32_t y, int32_t width, int32_t height, int32_t color) {
    return appendGraphicsCommand(OpRect, x, y, width, height, color);
}

bool appendTri3Command(float x1, float y1, float z1, float x2, float y2, float z2, float x3,
                       float y3, float z3, int32_t color) {
    int32_t index = reserveGraphicsCommand(OpTri3);
    if (index < 0) return false;
    GraphicsCommand& command = graphics.commands[index];
    const float vertices[9] = {x1, y1, z1, x2, y2, z2, x3, y3, z3};
    for (int i = 0; i < 9; ++i)
        command.floatArgs[i] = vertices[i];
    // The colour takes the slot it has in clear and rectangle commands. intArgs[0] to intArgs[3]
    // are not written, so a backend must not read them for this opcode.
    command.intArgs[4] = color;
    return true;
}

bool appendView3dCommand(float fov, float nearPlane, float farPlane) {
    // Written as negations so that a NaN argument is refused too.
    if (!(fov > 0 && fov < 179 && nearPlane > 0 && nearPlane < farPlane)) {
        // Tested before a record is reserved, so a refused view leaves the queue as it was. Planes
        // 0.1 and 100 with fov 60 pass; equal planes or a fov of 179 do not. Unlike the faults
        // below, this one replaces a fault already set.
        graphics.fault = FaultBadView3d;
        return false;
    }
    int32_t index = reserveGraphicsCommand(OpView3d);
    if (index < 0) return false;
    GraphicsCommand& command = graphics.commands[index];
    command.floatArgs[0] = fov;
    command.floatArgs[1] = nearPlane;
    command.floatArgs[2] = farPlane;
    return true;
}

bool appendMatrix4Command(const float matrix[16]) {
    // A null matrix is refused without a fault, so later appends still work and only the return
    // value tells.
    if (!matrix) return false;
    int32_t index = reserveGraphicsCommand(OpMatrix4);
    if (index < 0) return false;
    for (int i = 0; i < 16; ++i)
        graphics.commands[index].floatArgs[i] = matrix[i];
    return true;
}

std::string getBackendMessage() {
    return graphics.message;
}
int32_t getGraphicsFault() {
    return graphics.fault;
}
std::string getBackendName() {
    return graphics.backendName;
}
std::string getRequestedBackendName() {
    return requestedBackendName;
}
int32_t getBackendInterfaceVersion() {
    return 1;
}
