// Opens the test program's SDL backend on the fake SDL library with every
// opcode declared, and closes it again afterwards.
#pragma once

#include "fake_sdl_support.h"

#include "core/startup_log.h"
#include "graphics/graphics_backend_state.h"
#include "graphics/graphics_commands.h"
#include "graphics/presentation_backend.h"
#include "sdl/sdl_binding.h"

#include <gtest/gtest.h>

// After the VERSION line the names take the opcode numbers 1 to 9 without a gap.
inline const char* const AllOpcodes = "VERSION|2\nCLEAR|1\nRECT|2\nPRESENT|3\nLINE|4\nTRI2|5\n"
                                      "VIEW3D|6\nMATRIX4|7\nTRI3|8\nDEPTH|9\n";

class SdlBackendTest : public ::testing::Test {
  protected:
    TempDirectory dir;
    // Must be declared after dir, because members are initialised in order and this path is built
    // from it.
    std::string microcode = dir / "graphics.mcode";

    void SetUp() override {
        resetFakeSdl();
        installFakeSdl("full");
        writeTestFile(microcode, AllOpcodes);
        startupLogPath = dir / "startup.log";
    }
    void TearDown() override {
        // Backend state is global, so it is closed here even if a test failed half way; closing a
        // backend that is not open is harmless to the next test.
        closeBackend();
        installFakeSdl("");
        installFakeSdlOnSearchPath("");
        startupLogPath.clear();
    }

    bool open(const std::string& name = QUORVEX_TEST_BACKEND, int32_t width = 960,
              int32_t height = 768) {
        return openBackend(name, microcode, width, height);
    }
    // Opens and forgets the calls made so far.
    void openQuietly() {
        // A failed ASSERT_TRUE leaves only this helper; the calling test is marked as failed but
        // goes on.
        ASSERT_TRUE(open()) << graphics.message;
        clearFakeSdlCalls();
    }
    // Works across resets because resetFakeSdl keeps both counts.
    static bool libraryLoaded() { return fakeSdl.loads > fakeSdl.unloads; }

    // Replaces the command list.
    static void setCommands(const std::vector<GraphicsCommand>& commands) {
        // Writes straight into the global list, so the commands given must fit into
        // graphics.commands.
        graphics.commandCount = 0;
        for (const GraphicsCommand& c : commands)
            graphics.commands[graphics.commandCount++] = c;
    }
};

inline GraphicsCommand command(int32_t opcode, int32_t a1 = 0, int32_t a2 = 0, int32_t a3 = 0,
                               int32_t a4 = 0, int32_t a5 = 0) {
    return GraphicsCommand{opcode, {a1, a2, a3, a4, a5}, {}};
}

using Calls = std::vector<std::string>;
