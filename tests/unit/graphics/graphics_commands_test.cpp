/*
 * Drives the graphics command list through its append functions and checks what lands in
 * graphics.commands and which fault stays in the shared graphics state. The fixture's open()
 * writes a microcode file first, and the opcodes declared there decide what can be queued
 * afterwards. Once a fault is set, valid appends and the execute step are refused until the
 * backend is opened anew. The later tests go through startGraphics and presentFrame, whose
 * failures end as a line in the startup log and, for presentFrame, as a process exit.
 */
#include "graphics_fixture.h"

#include "core/game_state.h"

#include <cmath>

namespace {
// The name becomes the suffix of the test name, so gtest needs it to be unique and free of blanks
// and punctuation.
struct QueueCase {
    const char* name;
    bool openFirst;
    int32_t opcode;
    int32_t expectedFault;
};

class QueueFaultTest : public GraphicsTest, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(QueueFaultTest, AppendSetsTheFaultAndQueuesNothing) {
    const QueueCase& c = GetParam();
    if (c.openFirst) {
        // The default microcode declares opcodes 1 to 3, so LINE (4) and DEPTH (9) are well-formed
        // numbers that still have to be refused.
        ASSERT_TRUE(open());
    }
    EXPECT_FALSE(appendGraphicsCommand(c.opcode, 1, 2, 3, 4, 5));
    EXPECT_EQ(getGraphicsFault(), c.expectedFault);
    EXPECT_EQ(graphics.commandCount, 0);
}

// 0 and 10 sit just outside the range 1 to 9, and -1 would index in front of the declared table if
// the lower bound went unchecked. BeforeOpen uses an opcode that open() does declare, so the
// closed backend alone accounts for its fault.
INSTANTIATE_TEST_SUITE_P(
    Faults, QueueFaultTest,
    ::testing::Values(QueueCase{"BeforeOpen", false, OpRect, FaultNotOpen},
                      QueueCase{"OpcodeZero", true, 0, FaultOpcodeNotDeclared},
                      QueueCase{"OpcodeTen", true, 10, FaultOpcodeNotDeclared},
                      QueueCase{"OpcodeNegative", true, -1, FaultOpcodeNotDeclared},
                      QueueCase{"LineNotDeclared", true, OpLine, FaultOpcodeNotDeclared},
                      QueueCase{"DepthNotDeclared", true, OpDepth, FaultOpcodeNotDeclared}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GraphicsTest, AppendWritesTheOpcodeAndArguments) {
    ASSERT_TRUE(open());
    // 0xFF112233 is above the int32_t maximum, so the colour travels as the same 32 bits read as
    // -15654349 and is cast back before it is compared.
    EXPECT_TRUE(appendRectCommand(-5, 7, 10, 20, static_cast<int32_t>(0xFF112233u)));
    EXPECT_TRUE(appendClearCommand());
    ASSERT_EQ(graphics.commandCount, 2);
    const GraphicsCommand& rect = graphics.commands[0];
    EXPECT_EQ(rect.opcode, OpRect);
    EXPECT_EQ(rect.intArgs[0], -5);
    EXPECT_EQ(rect.intArgs[1], 7);
    EXPECT_EQ(rect.intArgs[2], 10);
    EXPECT_EQ(rect.intArgs[3], 20);
    EXPECT_EQ(static_cast<uint32_t>(rect.intArgs[4]), 0xFF112233u);
    EXPECT_EQ(graphics.commands[1].opcode, OpClear);
    // The clear command takes no colour from its caller; the default lands in intArgs[4], the slot
    // that also carries a rectangle's colour.
    EXPECT_EQ(static_cast<uint32_t>(graphics.commands[1].intArgs[4]), DefaultClearColor);
}

TEST_F(GraphicsTest, FaultBeforeOpenIsClearedByTheNextOpen) {
    EXPECT_FALSE(appendGraphicsCommand(OpClear, 0, 0, 0, 0, 0));
    EXPECT_EQ(getGraphicsFault(), FaultNotOpen);
    ASSERT_TRUE(open());
    EXPECT_EQ(getGraphicsFault(), FaultNone);
    EXPECT_TRUE(appendGraphicsCommand(OpClear, 0, 0, 0, 0, 0));
}

TEST_F(GraphicsTest, FaultIsStickyUntilTheBackendOpensAgain) {
    ASSERT_TRUE(open());
    ASSERT_TRUE(appendRectCommand(0, 0, 1, 1, 0));
    // LINE is missing from the default microcode, which makes this the first fault of the run.
    EXPECT_FALSE(appendGraphicsCommand(OpLine, 0, 0, 1, 1, 0));
    ASSERT_EQ(getGraphicsFault(), FaultOpcodeNotDeclared);
    // Valid appends are refused now, and a different failure does not replace the first.
    EXPECT_FALSE(appendRectCommand(0, 0, 1, 1, 0));
    EXPECT_FALSE(appendGraphicsCommand(0, 0, 0, 0, 0, 0));
    EXPECT_EQ(getGraphicsFault(), FaultOpcodeNotDeclared);
    EXPECT_EQ(graphics.commandCount, 1);
    // Execution is refused while a fault stands, and the one command queued before it stays in the
    // list.
    EXPECT_FALSE(executeGraphicsCommands());
    EXPECT_EQ(graphics.commandCount, 1);
    // Queueing while closed is the one queueing fault that overwrites another.
    closeBackend();
    EXPECT_FALSE(appendRectCommand(0, 0, 1, 1, 0));
    EXPECT_EQ(getGraphicsFault(), FaultNotOpen);
}

TEST_F(GraphicsTest, ListHoldsExactlyItsCapacity) {
    ASSERT_TRUE(open());
    // Stops one short of the capacity so that the append into the last slot is checked on its own,
    // apart from the one that overflows.
    for (int32_t i = 0; i < GraphicsCommandCapacity - 1; ++i)
        ASSERT_TRUE(appendRectCommand(i, 0, 1, 1, 0));
    EXPECT_TRUE(appendRectCommand(0, 0, 1, 1, 0));
    EXPECT_EQ(graphics.commandCount, GraphicsCommandCapacity);
    EXPECT_EQ(getGraphicsFault(), FaultNone);
    EXPECT_FALSE(appendRectCommand(0, 0, 1, 1, 0));
    EXPECT_EQ(getGraphicsFault(), FaultQueueFull);
    EXPECT_EQ(graphics.commandCount, GraphicsCommandCapacity);
}

struct View3dCase {
    float fov, nearPlane, farPlane;
    bool queued;
};

class View3dTest : public GraphicsTest, public ::testing::WithParamInterface<View3dCase> {};

TEST_P(View3dTest, LimitsOfTheProjection) {
    const View3dCase& c = GetParam();
    // VIEW3D is not among the default opcodes; without AllOpcodes even the valid projections would
    // be refused as undeclared.
    ASSERT_TRUE(open(AllOpcodes));
    EXPECT_EQ(appendView3dCommand(c.fov, c.nearPlane, c.farPlane), c.queued);
    EXPECT_EQ(getGraphicsFault(), c.queued ? FaultNone : FaultBadView3d);
    ASSERT_EQ(graphics.commandCount, c.queued ? 1 : 0);
    if (c.queued) {
        EXPECT_EQ(graphics.commands[0].opcode, OpView3d);
        // Exact comparison works because the values are to be stored as given, with no conversion
        // or other arithmetic on the way.
        EXPECT_EQ(graphics.commands[0].floatArgs[0], c.fov);
        EXPECT_EQ(graphics.commands[0].floatArgs[1], c.nearPlane);
        EXPECT_EQ(graphics.commands[0].floatArgs[2], c.farPlane);
    }
}

// The field of view has to lie above 0 and below 179, the near plane above 0 and strictly below
// the far plane, so 10 and 10 is refused. NAN makes ordered comparisons false: a check such as fov
// <= 0 || fov >= 179 would let it through, so the limits have to be phrased as conditions that
// must hold.
INSTANTIATE_TEST_SUITE_P(
    Limits, View3dTest,
    ::testing::Values(View3dCase{178.9f, 1, 10, true}, View3dCase{60, 0.01f, 0.02f, true},
                      View3dCase{179, 1, 10, false}, View3dCase{0, 1, 10, false},
                      View3dCase{-10, 1, 10, false}, View3dCase{60, 0, 10, false},
                      View3dCase{60, -1, 10, false}, View3dCase{60, 10, 10, false},
                      View3dCase{60, 11, 10, false}, View3dCase{NAN, 1, 10, false},
                      View3dCase{60, 1, NAN, false}));

TEST_F(GraphicsTest, BadView3dOverwritesAnEarlierFault) {
    ASSERT_TRUE(open(AllOpcodes));
    EXPECT_FALSE(appendGraphicsCommand(10, 0, 0, 0, 0, 0));
    ASSERT_EQ(getGraphicsFault(), FaultOpcodeNotDeclared);
    // A near plane of 0 replaces the standing fault, so the check of the values must not be
    // skipped because of an earlier fault.
    EXPECT_FALSE(appendView3dCommand(60, 0, 10));
    EXPECT_EQ(getGraphicsFault(), FaultBadView3d);
    // A valid VIEW3D after a fault is still refused by the sticky rule.
    EXPECT_FALSE(appendView3dCommand(60, 1, 10));
    EXPECT_EQ(graphics.commandCount, 0);
}

TEST_F(GraphicsTest, FloatAppendsKeepTheirValuesInOrder) {
    ASSERT_TRUE(open(AllOpcodes));
    float matrix[16];
    for (int i = 0; i < 16; ++i)
        matrix[i] = static_cast<float>(i) * 0.5f - 3;
    ASSERT_TRUE(appendMatrix4Command(matrix));
    // The nine coordinates go to floatArgs[0] to floatArgs[8], while the colour goes to intArgs[4]
    // as it does for a rectangle. 0x7F00FF00 fits in int32_t and needs no cast.
    ASSERT_TRUE(appendTri3Command(1, 2, 3, 4, 5, 6, 7, 8, 9, 0x7F00FF00));
    const GraphicsCommand& m = graphics.commands[0];
    EXPECT_EQ(m.opcode, OpMatrix4);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.floatArgs[i], matrix[i]);
    const GraphicsCommand& t = graphics.commands[1];
    EXPECT_EQ(t.opcode, OpTri3);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(t.floatArgs[i], static_cast<float>(i + 1));
    EXPECT_EQ(t.intArgs[4], 0x7F00FF00);
}

TEST_F(GraphicsTest, StartGraphicsTrimsAndUpperCasesTheName) {
    writeTestFile(microcode, ThreeOpcodes);
    ASSERT_TRUE(startGraphics(" software ", microcode));
    EXPECT_EQ(graphicsOpen, 1);
    EXPECT_EQ(getRequestedBackendName(), "SOFTWARE");
    EXPECT_EQ(getBackendName(), "SOFTWARE");
    EXPECT_EQ(getHeadlessTitle(), "Quorvex / Software");
    // The test passes no size, so 960 by 768 is what startGraphics chooses itself.
    EXPECT_EQ(graphics.width, 960);
    EXPECT_EQ(graphics.height, 768);
    EXPECT_EQ(log(), "");
    stopGraphics();
    EXPECT_EQ(graphicsOpen, 0);
    EXPECT_FALSE(isHeadlessScreenOpen());
}

struct StartFailure {
    const char* name;
    const char* microcode; // nullptr: no file
    // Ends in a blank because the backend message follows the fault number, and in these cases
    // that message is empty.
    const char* logLine;
};

class StartFailureTest : public GraphicsTest, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(StartFailureTest, LogsTheFaultAndLeavesNothingOpen) {
    const StartFailure& c = GetParam();
    if (c.microcode) writeTestFile(microcode, c.microcode);
    EXPECT_FALSE(startGraphics(c.name, microcode));
    EXPECT_EQ(graphicsOpen, 0);
    EXPECT_FALSE(isHeadlessScreenOpen());
    const std::string text = log();
    // Each log line is a time stamp, the message and CR LF.
    ASSERT_GE(text.size(), 20u);
    // The first 20 characters are skipped because the time changes from run to run. Comparing the
    // whole rest also shows that exactly one line was written. The size check before it keeps
    // substr from throwing on a shorter log.
    EXPECT_EQ(text.substr(20), std::string(c.logLine) + "\r\n");
}

// The first case has usable microcode, so the backend name is what fails; the second has the right
// name but no file; the third has a file that leaves out RECT and PRESENT.
INSTANTIATE_TEST_SUITE_P(
    Lines, StartFailureTest,
    ::testing::Values(StartFailure{"opengl", ThreeOpcodes, "ERROR: ostra start fault=13 "},
                      StartFailure{"Software", nullptr, "ERROR: ostra start fault=10 "},
                      StartFailure{"Software", "VERSION|2\nCLEAR|1\n",
                                   "ERROR: ostra start fault=11 "}));

TEST_F(GraphicsTest, PresentFrameWhileClosedQueuesNothing) {
    // An append on a closed backend would set FaultNotOpen, so a fault still at FaultNone shows
    // that presentFrame returns before it tries to queue PRESENT.
    presentFrame();
    EXPECT_EQ(graphics.commandCount, 0);
    EXPECT_EQ(getGraphicsFault(), FaultNone);
    EXPECT_EQ(log(), "");
}

TEST_F(GraphicsTest, PresentFrameShowsTheQueuedFrameAndEmptiesTheList) {
    writeTestFile(microcode, ThreeOpcodes);
    ASSERT_TRUE(startGraphics("Software", microcode));
    // SetUp switches recording off, so it has to be on before the frame is presented.
    recordHeadlessFrames(true);
    // No PRESENT is queued here: presentFrame adds it and then runs the list.
    appendGraphicsCommand(OpClear, 0, 0, 0, 0, 0x11223344);
    presentFrame();
    EXPECT_EQ(graphics.commandCount, 0);
    ASSERT_EQ(getHeadlessShownFrames().size(), 1u);
    // Index 737279 is the bottom right pixel, so the clear must have reached the end of the frame.
    EXPECT_EQ(getHeadlessShownFrames()[0][960 * 768 - 1], 0x11223344u);
}

using PresentFrameDeathTest = GraphicsTest;

// EXPECT_EXIT runs its block in a child process. What the child does to the graphics state is lost
// to the parent, but the log is a file, so the parent can read the message afterwards.
TEST_F(PresentFrameDeathTest, FullListEndsTheProgramWithCode3) {
    writeTestFile(microcode, ThreeOpcodes);
    ASSERT_TRUE(startGraphics("Software", microcode));
    // The frame fills the list, so PRESENT itself finds no room.
    EXPECT_EXIT(
        {
            for (int32_t i = 0; i < GraphicsCommandCapacity; ++i)
                appendGraphicsCommand(OpRect, 0, 0, 1, 1, 0);
            presentFrame();
        },
        ::testing::ExitedWithCode(ExitRenderError), "");
    const std::string text = log();
    ASSERT_GE(text.size(), 20u);
    EXPECT_EQ(text.substr(20), "ERROR: ostra execute fault=17 \r\n");
}

TEST_F(PresentFrameDeathTest, ExecuteFailureLogsTheBackendMessage) {
    writeTestFile(microcode, ThreeOpcodes);
    // The second field takes the pixels away. Opening does not depend on them, so startGraphics
    // still succeeds and the failure appears at the first PRESENT.
    setHeadlessScreenSetup({false, true, 0, 0, 0, 0, 0});
    ASSERT_TRUE(startGraphics("Software", microcode));
    EXPECT_EXIT(presentFrame(), ::testing::ExitedWithCode(ExitRenderError), "");
    const std::string text = log();
    ASSERT_GE(text.size(), 20u);
    EXPECT_EQ(text.substr(20),
              "ERROR: ostra execute fault=26 Software framebuffer unavailable\r\n");
}
} // namespace
