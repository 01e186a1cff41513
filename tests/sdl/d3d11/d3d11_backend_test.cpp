/*
 * Tests the D3D11 backend against a fake SDL that records calls as text, so a test can compare the
 * whole sequence with its order and arguments. The fixture offers one working direct3d11 driver; a
 * test then spoils a single driver, result or flag through fakeSdl and opens the backend or
 * replays a command list. Opening is checked step by step from library to renderer, including what
 * is released after a failure at each step. The table-driven tests put their label into the
 * failure messages, because the cases share one body.
 */
#include "d3d11/d3d11_backend.h"

#include "sdl_backend_fixture.h"

namespace {
const std::string createWindow = "SDL_CreateWindow(Quorvex / D3D11,536805376,536805376,960,768,4)";
// What has to be undone when opening fails after the window exists but before there is a renderer.
const Calls release = {"SDL_DestroyWindow(window)", "SDL_QuitSubSystem(32)"};
// The full release runs in the reverse order of creation, with the renderer going before the
// window it draws to.
const Calls releaseAll = {"SDL_DestroyRenderer(renderer)", "SDL_DestroyWindow(window)",
                          "SDL_QuitSubSystem(32)"};

Calls join(const Calls& a, const Calls& b) {
    Calls all = a;
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

// A system whose SDL offers the accelerated direct3d11 driver at index 0.
class D3d11Test : public SdlBackendTest {
  protected:
    // The base set-up runs first, so the values set here are the ones that stand when the test
    // body starts.
    void SetUp() override {
        SdlBackendTest::SetUp();
        offerDrivers({{"direct3d11", 0}});
        fakeSdl.rendererName = "direct3d11";
        fakeSdl.rendererFlags = SDL_RENDERER_ACCELERATED;
    }
    // Reports as many drivers as it is given; a test that wants another count sets driverCount
    // afterwards.
    static void offerDrivers(const std::vector<FakeSdlDriver>& drivers) {
        fakeSdl.driverCount = static_cast<int>(drivers.size());
        for (size_t i = 0; i < drivers.size(); ++i)
            fakeSdl.drivers[i] = drivers[i];
    }
};

// Opens with a library variant named for its lack of GL functions, and with a backend name in
// lower case between spaces. Both have to be accepted without a message.
TEST_F(D3d11Test, OpensOnTheDirect3d11DriverWithoutTheGlFunctions) {
    installFakeSdl("no_gl");
    ASSERT_TRUE(open(" d3d11 "));
    EXPECT_EQ(graphics.message, "");
    EXPECT_EQ(fakeSdlCalls(),
              (Calls{"SDL_InitSubSystem(32)", createWindow, "SDL_GetNumRenderDrivers()",
                     "SDL_GetRenderDriverInfo(0)", "SDL_CreateRenderer(window,0,2)",
                     "SDL_GetRendererInfo()", "SDL_StartTextInput()"}));
    // Emptied here so that the release calls can be compared on their own.
    clearFakeSdlCalls();
    closeBackend();
    EXPECT_EQ(fakeSdlCalls(), releaseAll);
    EXPECT_FALSE(libraryLoaded());
}

// The backend asks for batching only when the variable is absent. An empty value counts as the
// user's choice too, which is why the loop tries it beside "0".
TEST_F(D3d11Test, AsksSdlToBatchItsDrawsUnlessTheUserChose) {
    unsetenv("SDL_RENDER_BATCHING");
    ASSERT_TRUE(open());
    EXPECT_STREQ(fakeSdl.batchingAtInit, "1");
    closeBackend();
    for (const char* chosen : {"0", ""}) {
        setenv("SDL_RENDER_BATCHING", chosen, 1);
        ASSERT_TRUE(open());
        EXPECT_STREQ(fakeSdl.batchingAtInit, chosen);
        closeBackend();
    }
    // The environment belongs to the whole process, so the variable is removed again before other
    // tests run.
    unsetenv("SDL_RENDER_BATCHING");
}

// A wrong name and a library lacking a needed function are told apart by their faults. Both are
// found before SDL is called at all, as the empty call list at the end shows.
TEST_F(D3d11Test, RefusesOtherNamesAndIncompleteLibraries) {
    EXPECT_FALSE(open("OPENGL"));
    EXPECT_EQ(graphics.fault, FaultWrongBackend);
    installFakeSdl("no_draw_line");
    EXPECT_FALSE(open());
    EXPECT_EQ(graphics.fault, FaultBackendInit);
    EXPECT_EQ(graphics.message, "Incomplete SDL2 API; required D3D11 bridge symbols missing");
    EXPECT_EQ(fakeSdlCalls(), Calls{});
}

struct DriverCase {
    const char* label;
    std::vector<FakeSdlDriver> drivers;
    int count;  // what SDL reports
    int chosen; // -1: none found
};

class D3d11DriverTest : public D3d11Test, public ::testing::WithParamInterface<DriverCase> {};

TEST_P(D3d11DriverTest, TakesTheFirstDriverNamedDirect3d11) {
    const DriverCase& c = GetParam();
    offerDrivers(c.drivers);
    // Has to follow offerDrivers, which sets the count to the list's size; the cases with a count
    // of 0 or -1 depend on this override.
    fakeSdl.driverCount = c.count;
    const bool opened = open();
    EXPECT_EQ(opened, c.chosen >= 0) << c.label;
    Calls queries;
    // The search stops at the first match, so chosen 2 means queries 0, 1 and 2. With no match
    // each reported index is asked once, and a count of 0 or below gives no query.
    for (int i = 0; i < (c.chosen >= 0 ? c.chosen + 1 : fakeSdl.driverCount); ++i)
        queries.push_back("SDL_GetRenderDriverInfo(" + std::to_string(i) + ")");
    Calls expected =
        join({"SDL_InitSubSystem(32)", createWindow, "SDL_GetNumRenderDrivers()"}, queries);
    if (c.chosen >= 0) {
        expected.push_back("SDL_CreateRenderer(window," + std::to_string(c.chosen) + ",2)");
        expected.push_back("SDL_GetRendererInfo()");
        expected.push_back("SDL_StartTextInput()");
    } else {
        EXPECT_EQ(graphics.message, "SDL2 direct3d11 GPU driver is unavailable") << c.label;
        EXPECT_EQ(graphics.fault, FaultBackendInit) << c.label;
        // The window is already open when the search fails, so it has to be released, but no
        // renderer call may appear.
        expected = join(expected, release);
    }
    EXPECT_EQ(fakeSdlCalls(), expected) << c.label;
}

// An entry with a null name or a failed query is passed over and does not end the search. The name
// has to match exactly: other capitals or a trailing space do not count.
const DriverCase driverCases[] = {
    {"third index", {{"direct3d", 0}, {"opengl", 0}, {"direct3d11", 0}}, 3, 2},
    {"after a null name and a failed query",
     {{nullptr, 0}, {"direct3d11", -1}, {"direct3d11", 0}},
     3,
     2},
    {"only the first of two", {{"software", 0}, {"direct3d11", 0}, {"direct3d11", 0}}, 3, 1},
    {"none", {{"direct3d", 0}, {"Direct3D11", 0}, {"direct3d11 ", 0}}, 3, -1},
    {"a count of 0", {{"direct3d11", 0}}, 0, -1},
    {"a negative count", {{"direct3d11", 0}}, -1, -1},
};

INSTANTIATE_TEST_SUITE_P(Search, D3d11DriverTest, ::testing::ValuesIn(driverCases));

struct RendererCase {
    const char* label;
    // A plain function pointer is enough, as the lambdas in the table capture nothing and change
    // the global fakeSdl.
    void (*arrange)();
    const char* message;
    Calls calls; // from the renderer's creation on
};

class D3d11RendererTest : public D3d11Test, public ::testing::WithParamInterface<RendererCase> {};

TEST_P(D3d11RendererTest, RefusesAnythingButTheAcceleratedDirect3d11Renderer) {
    const RendererCase& c = GetParam();
    // The second direct3d11 entry is bait: when index 1 is refused, the backend must give up and
    // not go on to index 2. The expected queries therefore end at 1.
    offerDrivers({{"software", 0}, {"direct3d11", 0}, {"direct3d11", 0}});
    c.arrange();
    EXPECT_FALSE(open()) << c.label;
    EXPECT_EQ(graphics.fault, FaultBackendInit) << c.label;
    EXPECT_EQ(graphics.message, c.message) << c.label;
    const Calls before = {"SDL_InitSubSystem(32)", createWindow, "SDL_GetNumRenderDrivers()",
                          "SDL_GetRenderDriverInfo(0)", "SDL_GetRenderDriverInfo(1)"};
    EXPECT_EQ(fakeSdlCalls(), join(before, c.calls)) << c.label;
    EXPECT_FALSE(libraryLoaded()) << c.label;
}

// Once a renderer exists, a refusal releases all three resources; when its creation fails, just
// the window and the subsystem. SDL_GetError appears only where an SDL call itself failed, while
// the backend's own checks bring their own message.
const RendererCase rendererCases[] = {
    {"another name", [] { fakeSdl.rendererName = "software"; },
     "SDL2 attempted to substitute a different renderer",
     join({"SDL_CreateRenderer(window,1,2)", "SDL_GetRendererInfo()"}, releaseAll)},
    {"not accelerated", [] { fakeSdl.rendererFlags = SDL_RENDERER_SOFTWARE; },
     "SDL2 attempted to substitute a different renderer",
     join({"SDL_CreateRenderer(window,1,2)", "SDL_GetRendererInfo()"}, releaseAll)},
    {"a null name", [] { fakeSdl.rendererName = nullptr; }, "D3D11 renderer driver name is null",
     join({"SDL_CreateRenderer(window,1,2)", "SDL_GetRendererInfo()"}, releaseAll)},
    {"no description", [] { fakeSdl.rendererInfoResult = -1; }, "fake failure",
     join({"SDL_CreateRenderer(window,1,2)", "SDL_GetRendererInfo()", "SDL_GetError()"},
          releaseAll)},
    {"no renderer, and no other index tried", [] { fakeSdl.failRenderer = 1; }, "fake failure",
     join({"SDL_CreateRenderer(window,1,2)", "SDL_GetError()"}, release)},
};

INSTANTIATE_TEST_SUITE_P(Renderer, D3d11RendererTest, ::testing::ValuesIn(rendererCases));

// A failed video start leaves nothing to release, so no quit call follows it, whereas a failed
// window has to quit the subsystem. A null error text is replaced by a fixed message.
TEST_F(D3d11Test, VideoAndWindowFailuresGiveSdlsTextAlone) {
    fakeSdl.initResult = -1;
    fakeSdl.errorIsNull = 1;
    EXPECT_FALSE(open());
    EXPECT_EQ(graphics.message, "Unknown SDL2 error");
    EXPECT_EQ(fakeSdlCalls(), (Calls{"SDL_InitSubSystem(32)", "SDL_GetError()"}));
    // Undoes the init failure, which would otherwise stop the second attempt before it reaches the
    // window.
    resetFakeSdl();
    fakeSdl.failWindow = 1;
    EXPECT_FALSE(open());
    EXPECT_EQ(graphics.fault, FaultBackendInit);
    EXPECT_EQ(graphics.message, "fake failure");
    EXPECT_EQ(fakeSdlCalls(), (Calls{"SDL_InitSubSystem(32)", createWindow, "SDL_GetError()",
                                     "SDL_QuitSubSystem(32)"}));
    EXPECT_FALSE(libraryLoaded());
}

struct ExecuteCase {
    const char* label;
    std::vector<GraphicsCommand> commands;
    // What the fake returns for each kind of call: 0 for success, -1 for failure.
    int drawColorResult, clearResult, fillResult, lineResult;
    int32_t fault; // 0: the frame is drawn
    Calls calls;
};

class D3d11ExecuteTest : public D3d11Test, public ::testing::WithParamInterface<ExecuteCase> {};

TEST_P(D3d11ExecuteTest, ReplaysTheList) {
    const ExecuteCase& c = GetParam();
    // The results are changed after opening, so they affect the replay alone, and the expected
    // calls begin with the first drawing call.
    openQuietly();
    fakeSdl.drawColorResult = c.drawColorResult;
    fakeSdl.clearResult = c.clearResult;
    fakeSdl.fillResult = c.fillResult;
    fakeSdl.lineResult = c.lineResult;
    setCommands(c.commands);
    EXPECT_EQ(executeGraphicsCommands(), c.fault == FaultNone) << c.label;
    EXPECT_EQ(graphics.fault, c.fault) << c.label;
    EXPECT_EQ(fakeSdlCalls(), c.calls) << c.label;
    // A failed frame keeps its list; the message is never touched.
    EXPECT_EQ(graphics.commandCount, c.fault == FaultNone ? 0 : int32_t(c.commands.size()))
        << c.label;
    EXPECT_EQ(graphics.message, "") << c.label;
}

// Read as alpha, red, green, blue: 0x80, 0xFF, 0x80, 0x00. SDL takes alpha last, so the expected
// call is (255,128,0,128).
const int32_t Orange = static_cast<int32_t>(0x80FF8000u);

// An opcode that is not supported refuses the list before anything is drawn, even when valid
// commands precede it. A rect without area is skipped and is no fault. A clear still makes its
// second call after the colour was refused, but a rect or line stops there. After a failure the
// replay ends, so the present that follows in some lists must not show up.
const ExecuteCase executeCases[] = {
    {"empty list", {}, 0, 0, 0, 0, FaultNone, {}},
    {"a frame, the colour set again for each command",
     {command(OpClear, 0, 0, 0, 0, Orange), command(OpRect, 1, 2, 3, 4, 0x00010203),
      command(OpLine, 5, 6, 7, 8, Orange), command(OpPresent)},
     0,
     0,
     0,
     0,
     FaultNone,
     {"SDL_SetRenderDrawColor(255,128,0,128)", "SDL_RenderClear()",
      "SDL_SetRenderDrawColor(1,2,3,0)", "SDL_RenderFillRect(1,2,3,4)",
      "SDL_SetRenderDrawColor(255,128,0,128)", "SDL_RenderDrawLine(5,6,7,8)",
      "SDL_RenderPresent()"}},
    {"rects without width or height",
     {command(OpRect, 1, 2, 0, 4, 0), command(OpRect, 1, 2, 3, -1, 0)},
     0,
     0,
     0,
     0,
     FaultNone,
     {}},
    {"3-D opcodes before anything is drawn",
     {command(OpClear), command(OpLine), command(OpTri2)},
     0,
     0,
     0,
     0,
     FaultOpcodeUnsupported,
     {}},
    {"an opcode out of range",
     {command(OpClear), command(0)},
     0,
     0,
     0,
     0,
     FaultOpcodeUnsupported,
     {}},
    {"clear colour refused, both calls made",
     {command(OpClear), command(OpPresent)},
     -1,
     0,
     0,
     0,
     FaultRenderClear,
     {"SDL_SetRenderDrawColor(0,0,0,0)", "SDL_RenderClear()"}},
    {"clear refused",
     {command(OpClear)},
     0,
     -1,
     0,
     0,
     FaultRenderClear,
     {"SDL_SetRenderDrawColor(0,0,0,0)", "SDL_RenderClear()"}},
    {"rect colour refused, no fill",
     {command(OpRect, 0, 0, 1, 1, 0)},
     -1,
     0,
     0,
     0,
     FaultRenderRect,
     {"SDL_SetRenderDrawColor(0,0,0,0)"}},
    {"fill refused",
     {command(OpRect, 0, 0, 1, 1, 0), command(OpPresent)},
     0,
     0,
     -1,
     0,
     FaultRenderRect,
     {"SDL_SetRenderDrawColor(0,0,0,0)", "SDL_RenderFillRect(0,0,1,1)"}},
    {"line colour refused, no line",
     {command(OpLine)},
     -1,
     0,
     0,
     0,
     FaultRenderLine,
     {"SDL_SetRenderDrawColor(0,0,0,0)"}},
    {"line refused",
     {command(OpLine, 1, 1, 2, 2, 0)},
     0,
     0,
     0,
     -1,
     FaultRenderLine,
     {"SDL_SetRenderDrawColor(0,0,0,0)", "SDL_RenderDrawLine(1,1,2,2)"}},
};

INSTANTIATE_TEST_SUITE_P(Opcodes, D3d11ExecuteTest, ::testing::ValuesIn(executeCases));

// Covers two separate refusals: first a backend that was never opened, then an open one that
// already carries a fault. Neither may reach SDL, so one check of the empty call list at the end
// serves both.
TEST_F(D3d11Test, NothingIsDrawnOnAClosedBackendOrAfterAFault) {
    setCommands({command(OpClear)});
    EXPECT_FALSE(executeGraphicsCommands());
    openQuietly();
    graphics.fault = FaultQueueFull;
    setCommands({command(OpClear)});
    EXPECT_FALSE(executeGraphicsCommands());
    EXPECT_EQ(fakeSdlCalls(), Calls{});
}
} // namespace
