// Opens the Software backend over the memory-only screen with a graphics
// microcode of the test's choosing, and closes it again afterwards. Each test
// starts as a run that has opened no backend yet.
#pragma once

#include "core/startup_log.h"
#include "graphics/graphics_backend_state.h"
#include "graphics/graphics_commands.h"
#include "graphics/presentation_backend.h"
#include "platform/framebuffer_window_headless.h"
#include "unit/core/test_files.h"

#include <gtest/gtest.h>

inline const char* const ThreeOpcodes = "VERSION|2\nCLEAR|1\nRECT|2\nPRESENT|3\n";
inline const char* const AllOpcodes = "VERSION|2\nCLEAR|1\nRECT|2\nPRESENT|3\nLINE|4\nTRI2|5\n"
                                      "VIEW3D|6\nMATRIX4|7\nTRI3|8\nDEPTH|9\n";

// Closing keeps the fault, the message and the declared opcodes (the fault is
// sticky until the next open), so an earlier test's open would show through.
inline void resetGraphics() {
    stopGraphics();
    GraphicsCommand* const commands = graphics.commands;
    graphics = GraphicsBackendState{};
    graphics.commands = commands;
    requestedBackendName.clear();
}

class GraphicsTest : public ::testing::Test {
  protected:
    TempDirectory dir;
    std::string microcode = dir / "graphics.mcode";

    void SetUp() override {
        resetGraphics();
        setHeadlessScreenSetup({});
        recordHeadlessFrames(false);
        startupLogPath = dir / "startup.log";
    }
    void TearDown() override {
        stopGraphics();
        setHeadlessScreenSetup({});
        recordHeadlessFrames(false);
        startupLogPath.clear();
    }

    bool open(const char* opcodes = ThreeOpcodes, int32_t width = 960, int32_t height = 768) {
        writeTestFile(microcode, opcodes);
        return openBackend("Software", microcode, width, height);
    }
    std::string log() { return readTestFile(startupLogPath); }
};
