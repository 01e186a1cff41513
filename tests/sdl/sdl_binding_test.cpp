/*
 * Tests how the backend finds, loads, checks and releases the SDL library. Symbolic links choose
 * which variant an open will find, and fields of fakeSdl make single SDL calls fail. The call log
 * then shows the order of setup and teardown, while the load counts show whether the library was
 * let go again. A failed open must leave the program as if nothing had been opened, apart from the
 * fault and its message.
 */
#include "sdl_backend_fixture.h"

namespace {
// The full setup in order. 32 is SDL_INIT_VIDEO and 5 is SDL_GL_DOUBLEBUFFER, which has to be set
// before the window is created to have an effect on it.
const Calls openCalls = {
    "SDL_InitSubSystem(32)",
    "SDL_GL_SetAttribute(5,1)",
    "SDL_CreateWindow(Quorvex / OpenGL,536805376,536805376,960,768,6)",
    "SDL_GL_CreateContext(window)",
    "SDL_StartTextInput()",
};
// Teardown runs in reverse: the context before its window, and video last.
const Calls closeCalls = {"SDL_GL_DeleteContext(context)", "SDL_DestroyWindow(window)",
                          "SDL_QuitSubSystem(32)"};

// The SDL calls of the log, without the OpenGL ones.
Calls sdlCalls() {
    Calls calls;
    for (const std::string& c : fakeSdlCalls())
        if (c.rfind("SDL_", 0) == 0) calls.push_back(c);
    return calls;
}

struct LibraryCase {
    const char* variant; // "" for none anywhere
    const char* message;
};

class SdlLibraryTest : public SdlBackendTest, public ::testing::WithParamInterface<LibraryCase> {};

TEST_P(SdlLibraryTest, AnUnusableLibraryFailsTheOpenBeforeAnySdlCall) {
    const LibraryCase& c = GetParam();
    installFakeSdl(c.variant);
    const int loads = fakeSdl.loads;
    EXPECT_FALSE(open());
    EXPECT_EQ(graphics.fault, FaultBackendInit);
    EXPECT_EQ(graphics.message, c.message);
    EXPECT_FALSE(graphics.opened);
    EXPECT_EQ(fakeSdlCalls(), Calls{});
    // With no library there is nothing to load. An incomplete one is loaded once, found wanting
    // and unloaded, which the next check confirms.
    EXPECT_EQ(fakeSdl.loads, loads + (*c.variant ? 1 : 0));
    EXPECT_FALSE(libraryLoaded());
    // No entry point is left pointing into the unloaded library.
    EXPECT_EQ(sdlApi.SDL_InitSubSystem, nullptr);
    EXPECT_EQ(sdlApi.SDL_PollEvent, nullptr);
    // Nothing of SDL is reached until the next successful open.
    NativeInputEvent e{};
    EXPECT_FALSE(pollNativeInputEvent(e));
    // Polls are not logged, so their counter is the only proof that none got through.
    EXPECT_EQ(fakeSdl.pollCount, 0);
}

// Drawing functions are required even for an OpenGL open, hence the D3D11 wording in the second
// row. Lacking only the swap function gives the same message as lacking the whole OpenGL group.
const LibraryCase libraryCases[] = {
    {"", "Missing SDL2-32.dll (matching architecture required)"},
    {"no_draw_line", "Incomplete SDL2 API; required D3D11 bridge symbols missing"},
    {"no_gl", "SDL2 OpenGL context API is missing"},
    {"no_gl_swap", "SDL2 OpenGL context API is missing"},
};

INSTANTIATE_TEST_SUITE_P(Binding, SdlLibraryTest, ::testing::ValuesIn(libraryCases));

TEST_F(SdlBackendTest, OpensAndClosesInOrderAndUnloadsTheLibrary) {
    ASSERT_TRUE(open());
    EXPECT_EQ(sdlCalls(), openCalls);
    EXPECT_EQ(graphics.message, "SDL2 OpenGL context ready");
    // Wrapping one side in std::string compares the characters, not the pointers. The check comes
    // before the close because the name lives inside the library.
    EXPECT_EQ(fakeSdl.loadedVariant, std::string("full"));
    clearFakeSdlCalls();
    // Set by hand so that the later check for 0 proves that closing clears it.
    graphics.commandCount = 3;
    closeBackend();
    EXPECT_EQ(fakeSdlCalls(), closeCalls);
    EXPECT_FALSE(libraryLoaded());
    EXPECT_FALSE(graphics.opened);
    EXPECT_EQ(graphics.commandCount, 0);
}

TEST_F(SdlBackendTest, ClosingTwiceOrWithoutAnOpenOnlyClearsTheFlags) {
    closeBackend();
    EXPECT_EQ(fakeSdlCalls(), Calls{});
    ASSERT_TRUE(open());
    closeBackend();
    clearFakeSdlCalls();
    // Pretends to be open while no library is loaded; closing must clear the flags without calling
    // SDL.
    graphics.opened = 1;
    graphics.commandCount = 5;
    closeBackend();
    EXPECT_EQ(fakeSdlCalls(), Calls{});
    EXPECT_FALSE(graphics.opened);
    EXPECT_EQ(graphics.commandCount, 0);
}

TEST_F(SdlBackendTest, EveryOpenLoadsTheLibraryAgain) {
    const int loads = fakeSdl.loads;
    ASSERT_TRUE(open());
    closeBackend();
    // Changing the link matters only because the next open loads afresh instead of reusing the
    // earlier library.
    installFakeSdl("no_clipboard");
    ASSERT_TRUE(open());
    EXPECT_EQ(fakeSdl.loads, loads + 2);
    EXPECT_EQ(fakeSdl.loadedVariant, std::string("no_clipboard"));
    // Fails because the clipboard entry points of the first library were not carried over.
    EXPECT_FALSE(setClipboardText("x"));
}

TEST_F(SdlBackendTest, TheLibraryBesideTheProgramComesBeforeTheSearchPath) {
    // The search path cannot be arranged from inside the running test, so without it the test is
    // skipped rather than failed.
    if (!installFakeSdlOnSearchPath("no_clipboard"))
        GTEST_SKIP() << "run through ctest, which puts " FAKE_SDL_SEARCH_DIR " on the search path";
    ASSERT_TRUE(open());
    EXPECT_EQ(fakeSdl.loadedVariant, std::string("full"));
    closeBackend();
    // With the first link gone, the same open has to fall back to the search path.
    installFakeSdl("");
    ASSERT_TRUE(open());
    EXPECT_EQ(fakeSdl.loadedVariant, std::string("no_clipboard"));
}

TEST_F(SdlBackendTest, ALibraryWithoutClipboardFunctionsOpensButCannotCopyOrPaste) {
    installFakeSdl("no_clipboard");
    ASSERT_TRUE(open());
    clearFakeSdlCalls();
    // Copy and paste are refused separately, each with its own message, and neither reaches SDL.
    EXPECT_FALSE(setClipboardText("text"));
    EXPECT_EQ(getBackendMessage(), "SDL clipboard write API unavailable");
    EXPECT_EQ(getClipboardText(), "");
    EXPECT_EQ(getBackendMessage(), "SDL clipboard read API unavailable");
    EXPECT_EQ(fakeSdlCalls(), Calls{});
}

struct OpenFailureCase {
    const char* label;
    // A plain function pointer is enough, since the lambdas in the table capture nothing and
    // change only the global fakeSdl.
    void (*arrange)();
    const char* message;
    Calls calls; // every SDL call of the open, the teardown included
};

class SdlOpenFailureTest : public SdlBackendTest,
                           public ::testing::WithParamInterface<OpenFailureCase> {};

TEST_P(SdlOpenFailureTest, ReleasesOnlyWhatWasCreated) {
    const OpenFailureCase& c = GetParam();
    // Must come after SetUp, whose reset would wipe the failure, and before the open that is to
    // meet it.
    c.arrange();
    EXPECT_FALSE(open()) << c.label;
    EXPECT_EQ(graphics.fault, FaultBackendInit) << c.label;
    EXPECT_EQ(graphics.message, c.message) << c.label;
    EXPECT_EQ(sdlCalls(), c.calls) << c.label;
    EXPECT_FALSE(libraryLoaded()) << c.label;
    EXPECT_FALSE(graphics.opened) << c.label;
}

// The rows fail at successively later steps, and the teardown grows to match: nothing is undone
// when video fails, only video when the attribute or window fails, and the window as well when the
// context fails. SDL_GetError comes before the teardown calls, so they cannot replace the error
// text.
const OpenFailureCase openFailureCases[] = {
    {"video",
     [] { fakeSdl.initResult = -1; },
     "SDL2 video initialization: fake failure",
     {"SDL_InitSubSystem(32)", "SDL_GetError()"}},
    {"video, no error text",
     [] {
         fakeSdl.initResult = -1;
         fakeSdl.errorIsNull = 1;
     },
     "SDL2 video initialization: Unknown SDL2 error",
     {"SDL_InitSubSystem(32)", "SDL_GetError()"}},
    {"double buffer",
     [] { fakeSdl.attributeResult = -1; },
     "SDL2 doublebuffer configuration: fake failure",
     {"SDL_InitSubSystem(32)", "SDL_GL_SetAttribute(5,1)", "SDL_GetError()",
      "SDL_QuitSubSystem(32)"}},
    {"window",
     [] { fakeSdl.failWindow = 1; },
     "SDL2 OpenGL window creation: fake failure",
     {"SDL_InitSubSystem(32)", "SDL_GL_SetAttribute(5,1)",
      "SDL_CreateWindow(Quorvex / OpenGL,536805376,536805376,960,768,6)", "SDL_GetError()",
      "SDL_QuitSubSystem(32)"}},
    {"context",
     [] { fakeSdl.failContext = 1; },
     "SDL2 OpenGL context creation: fake failure",
     {"SDL_InitSubSystem(32)", "SDL_GL_SetAttribute(5,1)",
      "SDL_CreateWindow(Quorvex / OpenGL,536805376,536805376,960,768,6)",
      "SDL_GL_CreateContext(window)", "SDL_GetError()", "SDL_DestroyWindow(window)",
      "SDL_QuitSubSystem(32)"}},
};

INSTANTIATE_TEST_SUITE_P(Steps, SdlOpenFailureTest, ::testing::ValuesIn(openFailureCases));
} // namespace
