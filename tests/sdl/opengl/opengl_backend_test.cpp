/*
 * Checks the OpenGL backend by comparing the GL and SDL calls it makes with expected lists. Each
 * test opens the backend on the fake library, clears the log, fills the command list and executes
 * it; the name tests instead look at what an open accepts. The log is shared by the fake GL and
 * fake SDL functions, so the lists also fix the order between drawing and swapping. The remaining
 * tests cover frames that must draw nothing or fail part way.
 */
#include "sdl/opengl/opengl_backend.h"

#include "sdl_backend_fixture.h"

#include <climits>

namespace {
// The calls that begin a frame, even one with an empty list. Bottom is 768 and top is 0, so y
// grows downwards and one unit is one pixel of the 960 by 768 window.
const Calls frameStart = {"glDisable(DEPTH_TEST)",   "glMatrixMode(PROJECTION)",
                          "glLoadIdentity()",        "glOrtho(0,960,768,0,-1,1)",
                          "glMatrixMode(MODELVIEW)", "glLoadIdentity()"};

Calls join(const Calls& a, const Calls& b) {
    Calls all = a;
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

// Fills floatArgs from the front and leaves the rest zero. The colour goes into the fifth integer
// argument, and the list must not be longer than floatArgs.
GraphicsCommand floats(int32_t opcode, std::initializer_list<float> values, int32_t color = 0) {
    GraphicsCommand c = command(opcode, 0, 0, 0, 0, color);
    int i = 0;
    for (float v : values)
        c.floatArgs[i++] = v;
    return c;
}

struct NameCase {
    const char* name;
    int32_t width, height;
    bool opens;
    int32_t fault;
};

class OpenGlNameTest : public SdlBackendTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(OpenGlNameTest, ChecksSizeAndNameBeforeSdl) {
    const NameCase& c = GetParam();
    // The count carries over from earlier tests, so only the difference from here on means
    // anything.
    const int loads = fakeSdl.loads;
    EXPECT_EQ(open(c.name, c.width, c.height), c.opens) << c.name;
    EXPECT_EQ(graphics.fault, c.fault) << c.name;
    if (!c.opens) {
        // A bad name or size has to be refused before the library is even loaded.
        EXPECT_EQ(fakeSdl.loads, loads) << c.name;
        EXPECT_EQ(graphics.message, "") << c.name;
    }
}

// Sizes 16 and 4096 are the accepted ends, 15 and 4097 the first refused values. Blanks around the
// name and its letter case do not matter, but a longer name such as "OpenGL3" is another backend.
const NameCase nameCases[] = {
    {"OpenGL", 16, 16, true, FaultNone},           {"OpenGL", 4096, 4096, true, FaultNone},
    {" opengl ", 960, 768, true, FaultNone},       {"OpenGL", 15, 768, false, FaultBadSize},
    {"OpenGL", 960, 4097, false, FaultBadSize},    {"OpenGL3", 960, 768, false, FaultWrongBackend},
    {"D3D11", 960, 768, false, FaultWrongBackend},
};

INSTANTIATE_TEST_SUITE_P(Open, OpenGlNameTest, ::testing::ValuesIn(nameCases));

TEST_F(SdlBackendTest, OpeningSetsThePixelProjection) {
    ASSERT_TRUE(open());
    Calls gl;
    // Keeps entries that start with "gl"; the SDL_GL_ calls start with "SDL_" and fall out.
    for (const std::string& c : fakeSdlCalls())
        if (c.rfind("gl", 0) == 0) gl.push_back(c);
    EXPECT_EQ(gl, join({"glViewport(0,0,960,768)", "glDisable(TEXTURE_2D)", "glDisable(LIGHTING)",
                        "glDisable(CULL_FACE)", "glDisable(BLEND)"},
                       frameStart));
}

struct FrameCase {
    const char* label;
    std::vector<GraphicsCommand> commands;
    Calls calls; // after the frame start
};

class OpenGlFrameTest : public SdlBackendTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(OpenGlFrameTest, ReplaysTheList) {
    const FrameCase& c = GetParam();
    openQuietly();
    setCommands(c.commands);
    ASSERT_TRUE(executeGraphicsCommands()) << c.label;
    EXPECT_EQ(fakeSdlCalls(), join(frameStart, c.calls)) << c.label;
    // A frame that succeeds empties the command list.
    EXPECT_EQ(graphics.commandCount, 0) << c.label;
}

// Colours are packed as alpha, red, green, blue from the high byte: 0x80336699 gives 51/255 = 0.2,
// 0.4, 0.6 and 128/255 = 0.501961. A rect at 10,20 sized 3 by 4 ends at 13,24, and a far edge past
// INT_MAX stops at 2147483647. For view3d, 90 degrees with near plane 1 gives a half height of tan
// 45 = 1 and a half width of 960/768 = 1.25.
const FrameCase frameCases[] = {
    {"empty list", {}, {}},
    {"clear",
     {command(OpClear, 0, 0, 0, 0, static_cast<int32_t>(0x80336699u))},
     {"glClearColor(0.2,0.4,0.6,0.501961)", "glClear(COLOR|DEPTH)"}},
    {"rect",
     {command(OpRect, 10, 20, 3, 4, static_cast<int32_t>(0xFF102030u))},
     {"glColor4ub(16,32,48,255)", "glBegin(QUADS)", "glVertex2i(10,20)", "glVertex2i(13,20)",
      "glVertex2i(13,24)", "glVertex2i(10,24)", "glEnd()"}},
    {"rect without width or height",
     {command(OpRect, 1, 1, 0, 5, -1), command(OpRect, 1, 1, 5, 0, -1),
      command(OpRect, 1, 1, -2, 5, -1), command(OpRect, 1, 1, 5, -2, -1)},
     {}},
    {"rect reaching past int32",
     {command(OpRect, INT_MAX - 5, 0, 100, 1, 0)},
     {"glColor4ub(0,0,0,0)", "glBegin(QUADS)", "glVertex2i(2147483642,0)",
      "glVertex2i(2147483647,0)", "glVertex2i(2147483647,1)", "glVertex2i(2147483642,1)",
      "glEnd()"}},
    {"line",
     {command(OpLine, 1, 2, 30, 40, 0x00FF0000)},
     {"glColor4ub(255,0,0,0)", "glBegin(LINES)", "glVertex2i(1,2)", "glVertex2i(30,40)",
      "glEnd()"}},
    {"tri2 has its right angle at the first point",
     {command(OpTri2, 10, 20, 50, 80, 0x0000FF00)},
     {"glColor4ub(0,255,0,0)", "glBegin(TRIANGLES)", "glVertex2i(10,20)", "glVertex2i(50,20)",
      "glVertex2i(10,80)", "glEnd()"}},
    {"view3d",
     {floats(OpView3d, {90, 1, 100})},
     {"glMatrixMode(PROJECTION)", "glLoadIdentity()", "glFrustum(-1.25,1.25,-1,1,1,100)",
      "glMatrixMode(MODELVIEW)", "glLoadIdentity()"}},
    {"matrix4",
     {floats(OpMatrix4, {2, 3, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 7})},
     {"glMatrixMode(MODELVIEW)", "glLoadMatrixf(2,3,...,7)"}},
    {"tri3",
     {floats(OpTri3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, static_cast<int32_t>(0xFF0000FFu))},
     {"glColor4ub(0,0,255,255)", "glBegin(TRIANGLES)", "glVertex3f(1,2,3)", "glVertex3f(4,5,6)",
      "glVertex3f(7,8,9)", "glEnd()"}},
    {"depth on and off",
     {command(OpDepth, 1), command(OpDepth, 0)},
     {"glEnable(DEPTH_TEST)", "glDisable(DEPTH_TEST)"}},
    {"two presents swap twice",
     {command(OpPresent), command(OpPresent)},
     {"glFlush()", "SDL_GL_SwapWindow(window)", "glFlush()", "SDL_GL_SwapWindow(window)"}},
};

INSTANTIATE_TEST_SUITE_P(Opcodes, OpenGlFrameTest, ::testing::ValuesIn(frameCases));

TEST_F(SdlBackendTest, DepthLastsOnlyToTheNextFrame) {
    openQuietly();
    setCommands(
        {command(OpDepth, 1), floats(OpTri3, {0, 0, 0, 1, 0, 0, 0, 1, 0}), command(OpPresent)});
    ASSERT_TRUE(executeGraphicsCommands());
    clearFakeSdlCalls();
    // The first run emptied the list, so this is an empty frame, and its start must switch depth
    // testing off again.
    ASSERT_TRUE(executeGraphicsCommands());
    EXPECT_EQ(fakeSdlCalls(), frameStart);
}

TEST_F(SdlBackendTest, AFrameWithAnOpcodeOutOfRangeDrawsNothing) {
    // The values just outside the declared opcodes 1 to 9.
    for (int32_t bad : {0, 10}) {
        openQuietly();
        // The valid clear stands before the bad opcode on purpose: an empty log shows that the
        // whole list is checked before anything is drawn.
        setCommands({command(OpClear), command(bad), command(OpPresent)});
        EXPECT_FALSE(executeGraphicsCommands());
        EXPECT_EQ(graphics.fault, FaultOpcodeUnsupported);
        // A refused frame keeps its commands, unlike one that succeeds.
        EXPECT_EQ(graphics.commandCount, 3);
        EXPECT_EQ(fakeSdlCalls(), Calls{});
        // The fault stays until the next open: later frames draw nothing either.
        setCommands({command(OpClear)});
        EXPECT_FALSE(executeGraphicsCommands());
        EXPECT_EQ(fakeSdlCalls(), Calls{});
        closeBackend();
    }
}

TEST_F(SdlBackendTest, PresentWithoutAContextFails) {
    openQuietly();
    SDL_GLContext context = sdlApi.glContext;
    sdlApi.glContext = nullptr;
    setCommands({command(OpPresent)});
    EXPECT_FALSE(executeGraphicsCommands());
    // Put back before the teardown, so that closing the backend can still delete the context.
    sdlApi.glContext = context;
    EXPECT_EQ(graphics.fault, FaultNoGlContext);
    EXPECT_EQ(graphics.message, "OpenGL frame was submitted without a valid SDL2 context");
    // The missing context is noticed only at the present, after the frame start and the flush; no
    // swap follows.
    EXPECT_EQ(fakeSdlCalls(), join(frameStart, {"glFlush()"}));
}

TEST_F(SdlBackendTest, AClosedBackendDrawsNothing) {
    setCommands({command(OpClear)});
    EXPECT_FALSE(executeGraphicsCommands());
    EXPECT_EQ(fakeSdlCalls(), Calls{});
}

TEST_F(SdlBackendTest, ColourBytesGoToGlInRgbaOrder) {
    // Calls the colour helper directly, so no open is needed. 0x11 is alpha, logged last as 17;
    // 0x22, 0x33 and 0x44 become 34, 51 and 68.
    setGlColor(static_cast<int32_t>(0x11223344u));
    EXPECT_EQ(fakeSdlCalls(), Calls{"glColor4ub(34,51,68,17)"});
}
} // namespace
