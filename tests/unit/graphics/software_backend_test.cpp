/*
 * Runs command lists through the Software backend and inspects the pixels, both in
 * graphics.framebuffer and in the frames the memory-only screen has recorded. Drawing goes to the
 * framebuffer first and reaches the screen at a PRESENT, so tests of drawing alone need no PRESENT
 * at all. A failed execute leaves the list in place, while a successful one empties it. Tables of
 * cases cover clipping, the screen's pixel format and the order of the checks made on opening; a
 * screen setup is installed before the open that is to use it.
 */
#include "graphics/software/software_backend.h"

#include "graphics_fixture.h"

#include <climits>
#include <cstring>

namespace {
constexpr uint32_t Background = 0xFF000000u;
// Differs from Background so that painted pixels can be counted. Both values exceed the int32_t
// range, hence the casts where they are passed as command arguments.
constexpr uint32_t Paint = 0xFFABCDEFu;

// The number of pixels of the colour, and the bounding box they cover.
struct Painted {
    // right and bottom are exclusive, one past the last pixel. The start values lie outside the
    // image, so the first match sets all four edges, and an image without a match keeps them.
    int count = 0, left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
};

Painted paintedIn(const std::vector<uint32_t>& pixels, int width, uint32_t color) {
    Painted p;
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (pixels[i] != color) continue;
        // The pixels are stored row by row without padding: at width 960, index 19210 is x 10, y
        // 20.
        int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
        ++p.count;
        p.left = std::min(p.left, x);
        p.top = std::min(p.top, y);
        p.right = std::max(p.right, x + 1);
        p.bottom = std::max(p.bottom, y + 1);
    }
    return p;
}

struct ClipCase {
    const char* label;
    int32_t x, y, w, h;
    int count, left, top, right, bottom; // count 0: nothing drawn
};

class SoftwareClipTest : public GraphicsTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(SoftwareClipTest, RectIsClippedToTheWindow) {
    const ClipCase& c = GetParam();
    ASSERT_TRUE(open());
    // Gives the pixels outside the rectangle a known colour other than Paint, so the count covers
    // the rectangle alone.
    appendGraphicsCommand(OpClear, 0, 0, 0, 0, static_cast<int32_t>(Background));
    appendRectCommand(c.x, c.y, c.w, c.h, static_cast<int32_t>(Paint));
    ASSERT_TRUE(executeGraphicsCommands()) << c.label;
    Painted p = paintedIn(graphics.framebuffer, 960, Paint);
    EXPECT_EQ(p.count, c.count) << c.label;
    // With nothing painted the box still holds its start values, which the zeros in the table are
    // not meant to match.
    if (c.count == 0) return;
    EXPECT_EQ(p.left, c.left) << c.label;
    EXPECT_EQ(p.top, c.top) << c.label;
    EXPECT_EQ(p.right, c.right) << c.label;
    EXPECT_EQ(p.bottom, c.bottom) << c.label;
}

// Expected counts are the visible width times height: the bottom right overhang keeps 5 of 10
// columns and 8 of 10 rows, so 40. INT_MAX - 5 plus 100 does not fit in int32_t, so the far edge
// has to be computed in a wider type or it would wrap. INT_MIN plus INT_MAX is -1, which ends left
// of the window and draws nothing.
const ClipCase clipCases[] = {
    {"inside", 10, 20, 3, 4, 12, 10, 20, 13, 24},
    {"top-left overhang", -5, -5, 10, 10, 25, 0, 0, 5, 5},
    {"bottom-right overhang", 955, 760, 10, 10, 40, 955, 760, 960, 768},
    {"whole window and more", -100, -100, 2000, 2000, 960 * 768, 0, 0, 960, 768},
    {"one pixel in the last corner", 959, 767, 1, 1, 1, 959, 767, 960, 768},
    {"right of the window", 960, 0, 10, 10, 0, 0, 0, 0, 0},
    {"below the window", 0, 768, 10, 10, 0, 0, 0, 0, 0},
    {"left of the window", -10, 0, 10, 10, 0, 0, 0, 0, 0},
    {"above the window", 0, -10, 10, 10, 0, 0, 0, 0, 0},
    {"zero width", 10, 10, 0, 10, 0, 0, 0, 0, 0},
    {"zero height", 10, 10, 10, 0, 0, 0, 0, 0, 0},
    {"negative width", 20, 10, -5, 10, 0, 0, 0, 0, 0},
    {"negative height", 10, 20, 10, -5, 0, 0, 0, 0, 0},
    {"reaching past int32", INT_MAX - 5, 0, 100, 10, 0, 0, 0, 0, 0},
    {"from far left across", INT_MIN, 0, INT_MAX, 2, 0, 0, 0, 0, 0},
    {"huge size from inside", 950, 760, INT_MAX, INT_MAX, 80, 950, 760, 960, 768},
};

INSTANTIATE_TEST_SUITE_P(Edges, SoftwareClipTest, ::testing::ValuesIn(clipCases));

TEST_F(GraphicsTest, RectReplacesThePixelAlphaIncluded) {
    ASSERT_TRUE(open(ThreeOpcodes, 16, 16));
    appendGraphicsCommand(OpClear, 0, 0, 0, 0, static_cast<int32_t>(0xFFFFFFFFu));
    // Blending would leave the white pixel unchanged for alpha 0 and mix red with white for alpha
    // 0x80. Both colours must arrive bit for bit instead.
    appendRectCommand(0, 0, 1, 1, 0x00000000);
    appendRectCommand(1, 0, 1, 1, 0x80FF0000);
    ASSERT_TRUE(executeGraphicsCommands());
    EXPECT_EQ(graphics.framebuffer[0], 0x00000000u);
    EXPECT_EQ(graphics.framebuffer[1], 0x80FF0000u);
    EXPECT_EQ(graphics.framebuffer[2], 0xFFFFFFFFu);
}

TEST_F(GraphicsTest, EachPresentShowsTheFrameDrawnSoFar) {
    ASSERT_TRUE(open());
    recordHeadlessFrames(true);
    appendGraphicsCommand(OpClear, 0, 0, 0, 0, static_cast<int32_t>(Background));
    appendRectCommand(0, 0, 2, 2, static_cast<int32_t>(Paint));
    appendGraphicsCommand(OpPresent, 0, 0, 0, 0, 0);
    // No CLEAR comes between the two presents, so the second frame keeps the first square of 4
    // pixels and adds 9, which makes 13.
    appendRectCommand(100, 100, 3, 3, static_cast<int32_t>(Paint));
    appendGraphicsCommand(OpPresent, 0, 0, 0, 0, 0);
    ASSERT_TRUE(executeGraphicsCommands());
    EXPECT_EQ(graphics.commandCount, 0);
    const auto& frames = getHeadlessShownFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(paintedIn(frames[0], 960, Paint).count, 4);
    EXPECT_EQ(paintedIn(frames[1], 960, Paint).count, 13);
    // Nothing is drawn after the last PRESENT, so the frame shown and the framebuffer must be
    // identical.
    EXPECT_EQ(frames[1], graphics.framebuffer);
}

TEST_F(GraphicsTest, UnsupportedOpcodeFailsBeforeAnythingIsDrawn) {
    // LINE has to be declared here, or the append would refuse it and the list would never contain
    // an opcode this backend cannot draw.
    ASSERT_TRUE(open(AllOpcodes));
    appendGraphicsCommand(OpClear, 0, 0, 0, 0, static_cast<int32_t>(Paint));
    appendGraphicsCommand(OpPresent, 0, 0, 0, 0, 0);
    appendGraphicsCommand(OpLine, 0, 0, 10, 10, static_cast<int32_t>(Paint));
    appendGraphicsCommand(OpPresent, 0, 0, 0, 0, 0);
    // The whole list is checked before the first command runs. If the check were made command by
    // command, the CLEAR would paint the framebuffer and the first PRESENT would show it before
    // LINE failed.
    EXPECT_FALSE(executeGraphicsCommands());
    EXPECT_EQ(getGraphicsFault(), FaultOpcodeUnsupported);
    EXPECT_EQ(getBackendMessage(), "");
    EXPECT_EQ(graphics.commandCount, 4);
    EXPECT_EQ(paintedIn(graphics.framebuffer, 960, Paint).count, 0);
    EXPECT_EQ(getHeadlessShowCount(), 0);
}

struct FormatCase {
    const char* label;
    // The fields are given by position. In the cases below a zero or false leaves that property of
    // the screen as it normally is.
    HeadlessScreenSetup setup;
    int32_t fault;
    const char* message;
};

class SoftwareFormatTest : public GraphicsTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(SoftwareFormatTest, PresentChecksTheScreen) {
    const FormatCase& c = GetParam();
    setHeadlessScreenSetup(c.setup);
    // Opening succeeds even with a mismatched screen; the format is looked at when a PRESENT runs.
    ASSERT_TRUE(open());
    recordHeadlessFrames(true);
    appendGraphicsCommand(OpClear, 0, 0, 0, 0, static_cast<int32_t>(Paint));
    appendGraphicsCommand(OpPresent, 0, 0, 0, 0, 0);
    EXPECT_EQ(executeGraphicsCommands(), c.fault == FaultNone) << c.label;
    EXPECT_EQ(getGraphicsFault(), c.fault) << c.label;
    EXPECT_EQ(getBackendMessage(), c.message) << c.label;
    if (c.fault == FaultNone) {
        ASSERT_EQ(getHeadlessShownFrames().size(), 1u);
        EXPECT_EQ(paintedIn(getHeadlessShownFrames()[0], 960, Paint).count, 960 * 768);
    } else {
        // The commands before the failing PRESENT are drawn; the list stays.
        EXPECT_EQ(graphics.framebuffer[0], Paint);
        EXPECT_EQ(graphics.commandCount, 2);
        EXPECT_TRUE(getHeadlessShownFrames().empty());
    }
}

const char* const Mismatch = "Software framebuffer format or pitch mismatch";
// A row of 960 pixels needs 3840 bytes, so a pitch of 3839 is refused while 3904 is accepted as
// padding. The depth has to be both 32 bits and 4 bytes: the last two depth cases each get one of
// the two right and still fail.
const FormatCase formatCases[] = {
    {"sound screen", {}, FaultNone, ""},
    {"pitch of width x 4", {false, false, 960 * 4, 0, 0, 0, 0}, FaultNone, ""},
    {"wider pitch", {false, false, 960 * 4 + 64, 0, 0, 0, 0}, FaultNone, ""},
    {"pitch one short", {false, false, 960 * 4 - 1, 0, 0, 0, 0}, FaultFramebufferFormat, Mismatch},
    {"other width", {false, false, 0, 800, 0, 0, 0}, FaultFramebufferFormat, Mismatch},
    {"other height", {false, false, 0, 0, 600, 0, 0}, FaultFramebufferFormat, Mismatch},
    {"16 bits", {false, false, 0, 0, 0, 16, 2}, FaultFramebufferFormat, Mismatch},
    {"24 bits in 4 bytes", {false, false, 0, 0, 0, 24, 4}, FaultFramebufferFormat, Mismatch},
    {"32 bits in 3 bytes", {false, false, 0, 0, 0, 32, 3}, FaultFramebufferFormat, Mismatch},
    {"no pixels",
     {false, true, 0, 0, 0, 0, 0},
     FaultFramebufferUnavailable,
     "Software framebuffer unavailable"},
};

INSTANTIATE_TEST_SUITE_P(Screens, SoftwareFormatTest, ::testing::ValuesIn(formatCases));

TEST_F(GraphicsTest, PresentHonoursAWiderPitch) {
    // 76 bytes per row, of which 64 hold pixels and 12 are padding.
    const int32_t pitch = 16 * 4 + 12;
    setHeadlessScreenSetup({false, false, pitch, 0, 0, 0, 0});
    ASSERT_TRUE(open(ThreeOpcodes, 16, 16));
    appendGraphicsCommand(OpClear, 0, 0, 0, 0, static_cast<int32_t>(Background));
    appendRectCommand(15, 3, 1, 1, static_cast<int32_t>(Paint));
    appendGraphicsCommand(OpPresent, 0, 0, 0, 0, 0);
    ASSERT_TRUE(executeGraphicsCommands());
    // The pixels are read between lock and unlock. The checks in between are EXPECT and not
    // ASSERT, because an early return would skip the unlock.
    lockFramebufferScreen();
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(getFramebufferPixels());
    uint32_t word;
    // Row 3, column 15 starts at byte 3 * 76 + 60 = 288. A copy that ignored the padding would
    // have put it at 252.
    std::memcpy(&word, bytes + 3 * pitch + 15 * 4, 4);
    EXPECT_EQ(word, Paint);
    // Byte 304 starts row 4, the first pixel after the padding that follows the painted one.
    std::memcpy(&word, bytes + 4 * pitch, 4);
    EXPECT_EQ(word, Background);
    unlockFramebufferScreen();
}

struct OpenCase {
    const char* label;
    const char* name;
    int32_t width, height;
    bool microcodeExists;
    bool screenFails;
    int32_t fault;
};

class SoftwareOpenTest : public GraphicsTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(SoftwareOpenTest, OpenChecksInOrder) {
    const OpenCase& c = GetParam();
    if (c.microcodeExists) writeTestFile(microcode, ThreeOpcodes);
    setHeadlessScreenSetup({c.screenFails, false, 0, 0, 0, 0, 0});
    // A message from an earlier failure has to be gone after the open, even when the open itself
    // fails.
    graphics.message = "left over";
    EXPECT_EQ(openBackend(c.name, microcode, c.width, c.height), c.fault == FaultNone) << c.label;
    EXPECT_EQ(getGraphicsFault(), c.fault) << c.label;
    EXPECT_EQ(getBackendMessage(), "") << c.label;
    EXPECT_EQ(graphics.opened, c.fault == FaultNone ? 1 : 0) << c.label;
    EXPECT_EQ(isHeadlessScreenOpen(), c.fault == FaultNone) << c.label;
    if (c.fault == FaultNone) {
        // One word per pixel with no row padding, whatever the pitch of the screen. The cast makes
        // the product a size_t.
        EXPECT_EQ(graphics.framebuffer.size(), size_t(c.width) * c.height);
    }
}

// Two cases break two rules at once to fix the order: width 15 with a wrong name reports the size,
// and a wrong name with no microcode file reports the name. For the sizes, 16 is accepted, while
// 15 and 4097 are refused in either direction.
const OpenCase openCases[] = {
    {"own name", "SOFTWARE", 960, 768, true, false, FaultNone},
    {"lower case with blanks", "  software ", 960, 768, true, false, FaultNone},
    {"smallest", "Software", 16, 16, true, false, FaultNone},
    {"width 15", "Software", 15, 768, true, false, FaultBadSize},
    {"width 4097", "Software", 4097, 768, true, false, FaultBadSize},
    {"height 15", "Software", 960, 15, true, false, FaultBadSize},
    {"height 4097", "Software", 960, 4097, true, false, FaultBadSize},
    {"size before name", "OpenGL", 15, 768, true, false, FaultBadSize},
    {"other deliverable", "OPENGL", 960, 768, true, false, FaultWrongBackend},
    {"name before microcode", "D3D11", 960, 768, false, false, FaultWrongBackend},
    {"empty name", "", 960, 768, true, false, FaultWrongBackend},
    {"tab is no blank", "\tSOFTWARE", 960, 768, true, false, FaultWrongBackend},
    {"microcode missing", "SOFTWARE", 960, 768, false, false, FaultMicrocodeMissing},
    {"screen refuses", "SOFTWARE", 960, 768, true, true, FaultBackendInit},
};

INSTANTIATE_TEST_SUITE_P(Checks, SoftwareOpenTest, ::testing::ValuesIn(openCases));

TEST_F(GraphicsTest, ExecuteOnAClosedBackendTouchesNothing) {
    EXPECT_FALSE(executeGraphicsCommands());
    // Executing while closed returns false without setting a fault, so a caller cannot take a
    // false return as proof that a fault is recorded.
    EXPECT_EQ(getGraphicsFault(), FaultNone);
    ASSERT_TRUE(open());
    appendGraphicsCommand(OpClear, 0, 0, 0, 0, 0);
    // Closing throws the queued CLEAR away without running it.
    closeBackend();
    EXPECT_EQ(graphics.commandCount, 0);
    EXPECT_FALSE(isHeadlessScreenOpen());
    EXPECT_FALSE(executeGraphicsCommands());
    // Closing again, or without an open, only resets the flags.
    graphics.commandCount = 3;
    closeBackend();
    EXPECT_EQ(graphics.opened, 0);
    EXPECT_EQ(graphics.commandCount, 0);
}

TEST_F(GraphicsTest, SoftwareDeliversNoNativeEvents) {
    ASSERT_TRUE(open());
    // The four distinct values act as markers: a poll that finds nothing must return false and
    // leave the caller's event as it was.
    NativeInputEvent event = {7, 8, 9, 10};
    EXPECT_FALSE(hasNativeInputEvents());
    EXPECT_FALSE(pollNativeInputEvent(event));
    EXPECT_EQ(event.kind, 7);
    EXPECT_EQ(event.y, 10);
}
} // namespace
