// Draws a fixed frame of the opcodes that the game never queues (TRI2, LINE,
// VIEW3D, MATRIX4, TRI3, DEPTH) through the OpenGL backend, again every half
// second, until the window is closed. The Wine tests check it by its pixels:
//
//   draw_opcode_frame.exe [depth-on | depth-off]     (depth-on when omitted)
//
// It logs like the programs, into Quorvex-Startup.log beside itself, and ends
// its log with "Opcode frame window closed" once the window is closed.
//
// In the 960 x 768 window, on black:
// - TRI2 red (0xFFFF0000), right angle at (100, 100), legs to (300, 100) and
//   (100, 300): (110, 110) is red, (290, 290) is black.
// - LINE green (0xFF00FF00) from (400, 100) to (600, 100).
// - VIEW3D fov 90, near 1, far 100; MATRIX4 moves the scene 1.5 to the right.
// - TRI3 blue (0xFF0000FF) at depth 3, centred on x 672 (x 480 without the
//   MATRIX4), then a larger TRI3 yellow (0xFFFFFF00) at depth 4 behind it,
//   centred on x 624: (672, 400) is blue with the depth test on (the nearer
//   triangle hides the farther one) and yellow with it off (the later one
//   covers it); (672, 470) is yellow and (480, 384) black either way.
#include "core/startup_log.h"
#include "graphics/graphics_commands.h"
#include "graphics/presentation_backend.h"
#include "platform/platform_services.h"

#include <cstdint>
#include <fstream>
#include <string>

const char* const defaultBackendName = "OpenGL";

namespace {
void queueFrame(bool depth) {
    appendGraphicsCommand(OpClear, 0, 0, 0, 0, static_cast<int32_t>(0xFF000000u));
    appendGraphicsCommand(OpTri2, 100, 100, 300, 300, static_cast<int32_t>(0xFFFF0000u));
    appendGraphicsCommand(OpLine, 400, 100, 600, 100, static_cast<int32_t>(0xFF00FF00u));
    appendView3dCommand(90.0f, 1.0f, 100.0f);
    const float moveRight[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1.5f, 0, 0, 1};
    appendMatrix4Command(moveRight);
    appendGraphicsCommand(OpDepth, depth ? 1 : 0, 0, 0, 0, 0);
    appendTri3Command(-0.5f, -0.5f, -3, 0.5f, -0.5f, -3, 0, 0.5f, -3,
                      static_cast<int32_t>(0xFF0000FFu));
    appendTri3Command(-1, -1, -4, 1, -1, -4, 0, 1, -4, static_cast<int32_t>(0xFFFFFF00u));
    presentFrame();
}

// Whether the pass saw the window's close request.
bool closeRequested() {
    NativeInputEvent event{};
    bool quit = false;
    while (pollNativeInputEvent(event))
        if (event.kind == EventQuit) quit = true;
    return quit;
}
} // namespace

int main(int argc, char** argv) {
    openStartupLog();
    const bool depth = argc < 2 || std::string(argv[1]) != "depth-off";
    const std::string microcode = platformExecutableDirectory() + "/draw_opcode_frame.mcode";
    std::ofstream(microcode) << "VERSION|2\nCLEAR|1\nRECT|2\nPRESENT|3\nLINE|4\nTRI2|5\n"
                                "VIEW3D|6\nMATRIX4|7\nTRI3|8\nDEPTH|9\n";
    if (!startGraphics("OpenGL", microcode)) return 2;
    double lastFrame = -1;
    while (!closeRequested()) {
        const double now = platformSecondsCounter();
        if (lastFrame < 0 || now - lastFrame >= 0.5) {
            queueFrame(depth);
            lastFrame = now;
        }
        platformSleepMilliseconds(12);
    }
    stopGraphics();
    appendStartupLog("Opcode frame window closed");
    return 0;
}
