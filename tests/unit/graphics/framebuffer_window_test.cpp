/*
 * Drives the headless framebuffer window through its record functions, which stand in for real
 * keyboard, mouse and window input, and reads the results back. A key press feeds two queues,
 * window events and a key buffer of strings, which are drained separately. Held keys and mouse
 * state are kept beside them and queried directly. The screen is shared by the whole program, so
 * the fixture opens it before a test and closes it afterwards.
 */
#include "platform/framebuffer_window_headless.h"

#include <gtest/gtest.h>

namespace {
class FramebufferWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Resets the headless setup before the open. If the open fails, the ASSERT makes the
        // framework skip the test body.
        setHeadlessScreenSetup({});
        ASSERT_EQ(openFramebufferScreen(64, 32, 32, 1, 1), 0);
    }
    // Two tests close the screen themselves, so closing must also work when no screen is open.
    void TearDown() override { closeFramebufferScreen(); }
};

TEST_F(FramebufferWindowTest, KeysArriveAsEventsAndInTheKeyBuffer) {
    recordFramebufferKey(WindowKeyPress, 30, 'a', 'A');
    recordFramebufferKey(WindowKeyRepeat, 30, 'a', 'A');
    recordFramebufferKey(WindowKeyRelease, 30, 0, 'A');
    recordFramebufferKey(WindowKeyPress, 71, 0, 0x24); // Home: no character
    recordFramebufferFocusLost();
    recordFramebufferCloseRequest();

    const FramebufferWindowEvent expected[] = {
        {WindowKeyPress, 30, 'a', 'A'}, {WindowKeyRepeat, 30, 'a', 'A'},
        {WindowKeyRelease, 30, 0, 'A'}, {WindowKeyPress, 71, 0, 0x24},
        {WindowFocusLost, 0, 0, 0},     {WindowCloseRequest, 0, 0, 0}};
    for (const FramebufferWindowEvent& e : expected) {
        FramebufferWindowEvent got = {};
        ASSERT_TRUE(nextFramebufferWindowEvent(got));
        EXPECT_EQ(got.kind, e.kind);
        EXPECT_EQ(got.scanCode, e.scanCode);
        EXPECT_EQ(got.charCode, e.charCode);
        EXPECT_EQ(got.virtualKey, e.virtualKey);
    }
    FramebufferWindowEvent none;
    EXPECT_FALSE(nextFramebufferWindowEvent(none));

    // A press or repeat with a character gives that character. The Home key has none and gives
    // 0xFF followed by its scan code, 71 being 0x47. The release and the focus loss add nothing,
    // and the close request adds 0xFF and "k".
    const std::string keys[] = {"a", "a", std::string("\xFF\x47", 2), std::string("\xFFk", 2)};
    for (const std::string& k : keys)
        EXPECT_EQ(readFramebufferKey(), k);
    EXPECT_EQ(readFramebufferKey(), "");
}

// Scan code 107 is "k", the close request's mark in the key buffer: F20, and
// the launch key without its extended flag, make it with no character.
TEST_F(FramebufferWindowTest, NoKeyWritesTheCloseRequestIntoTheKeyBuffer) {
    for (int32_t scan : {106, 107, 108}) {
        recordFramebufferKey(WindowKeyPress, scan, 0, 0);
        recordFramebufferKey(WindowKeyRepeat, scan, 0, 0);
        recordFramebufferKey(WindowKeyRelease, scan, 0, 0);
    }
    recordFramebufferKey(WindowKeyPress, 37, 'k', 'K'); // the letter k is one byte
    for (int32_t scan : {106, 107, 108}) {
        // All nine events arrive, those for scan code 107 included; that code is held back from
        // the key buffer alone.
        for (int32_t kind : {WindowKeyPress, WindowKeyRepeat, WindowKeyRelease}) {
            FramebufferWindowEvent got = {};
            ASSERT_TRUE(nextFramebufferWindowEvent(got));
            EXPECT_EQ(got.kind, kind);
            EXPECT_EQ(got.scanCode, scan);
        }
    }
    // Press and repeat each add an entry, so 106 gives "j" twice and 108 gives "l" twice, with
    // nothing for 107 in between.
    const std::string keys[] = {std::string("\xFFj", 2), std::string("\xFFj", 2),
                                std::string("\xFFl", 2), std::string("\xFFl", 2), "k"};
    for (const std::string& k : keys)
        EXPECT_EQ(readFramebufferKey(), k);
    EXPECT_EQ(readFramebufferKey(), "");
    recordFramebufferCloseRequest();
    EXPECT_EQ(readFramebufferKey(), std::string("\xFFk", 2));
}

TEST_F(FramebufferWindowTest, HeldKeysFollowPressReleaseAndFocusLoss) {
    recordFramebufferKey(WindowKeyPress, 29, 0, 0x11);
    // Both control keys share virtual key 0x11, so holding is tracked by scan code: releasing 29
    // must leave the right one, 157, held.
    recordFramebufferKey(WindowKeyPress, FramebufferRightCtrl, 0, 0x11);
    recordFramebufferKey(WindowKeyPress, 42, 0, 0x10);
    EXPECT_TRUE(isFramebufferKeyHeld(29));
    EXPECT_TRUE(isFramebufferKeyHeld(157));
    EXPECT_TRUE(isFramebufferKeyHeld(42));
    EXPECT_FALSE(isFramebufferKeyHeld(54));
    recordFramebufferKey(WindowKeyRelease, 29, 0, 0x11);
    EXPECT_FALSE(isFramebufferKeyHeld(29));
    EXPECT_TRUE(isFramebufferKeyHeld(157));
    // Focus loss lets go of every key, as a release that happens while another window has the
    // focus may not be reported here.
    recordFramebufferFocusLost();
    EXPECT_FALSE(isFramebufferKeyHeld(157));
    EXPECT_FALSE(isFramebufferKeyHeld(42));
    // Codes just outside 0 to 255 must answer false.
    EXPECT_FALSE(isFramebufferKeyHeld(-1));
    EXPECT_FALSE(isFramebufferKeyHeld(256));
}

TEST_F(FramebufferWindowTest, MouseKeepsPositionButtonsAndWheelCount) {
    // Starting at -1 shows that the zeros come from the call.
    int32_t x = -1, y = -1, wheel = -1, buttons = -1;
    ASSERT_EQ(getFramebufferMouseState(x, y, wheel, buttons), 0);
    EXPECT_EQ(x + y + wheel + buttons, 0);
    recordFramebufferPointer(12, 7);
    // Buttons form a bit mask: 1 and 4 go down and 1 comes up, leaving 4. Wheel steps add up, so 3
    // and -1 read as 2.
    recordFramebufferButton(1, true);
    recordFramebufferButton(4, true);
    recordFramebufferButton(1, false);
    recordFramebufferWheel(3);
    recordFramebufferWheel(-1);
    ASSERT_EQ(getFramebufferMouseState(x, y, wheel, buttons), 0);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 7);
    EXPECT_EQ(wheel, 2);
    EXPECT_EQ(buttons, 4);
    closeFramebufferScreen();
    EXPECT_NE(getFramebufferMouseState(x, y, wheel, buttons), 0);
}

TEST_F(FramebufferWindowTest, FullQueuesKeepTheOldestEntries) {
    // Nothing is read while the 2000 presses come in, so the event queue fills at 1024 and the
    // other 976 are dropped.
    for (int i = 0; i < 2000; ++i)
        recordFramebufferKey(WindowKeyPress, 30, 'a' + i % 2, 'A');
    int events = 0;
    FramebufferWindowEvent e;
    while (nextFramebufferWindowEvent(e))
        ++events;
    EXPECT_EQ(events, 1024);
    EXPECT_EQ(readFramebufferKey(), "a");
    EXPECT_EQ(readFramebufferKey(), "b");
}

TEST_F(FramebufferWindowTest, ScreenReportsItsFormatAndKeepsAShortTitle) {
    FramebufferScreenInfo info = {};
    ASSERT_TRUE(getFramebufferScreenInfo(info));
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(info.height, 32);
    EXPECT_EQ(info.bitsPerPixel, 32);
    EXPECT_EQ(info.bytesPerPixel, 4);
    // Bytes per row: 64 pixels of 4 bytes.
    EXPECT_EQ(info.pitch, 256);
    setFramebufferTitle(std::string(200, 'T'));
    EXPECT_EQ(getHeadlessTitle(), std::string(127, 'T'));
    EXPECT_NE(openFramebufferScreen(64, 32, 32, 1, 1), 0); // one screen at a time
    // Closed first, so that the last open below is refused for its 16-bit depth and not because a
    // screen is already open.
    closeFramebufferScreen();
    EXPECT_FALSE(getFramebufferScreenInfo(info));
    EXPECT_NE(openFramebufferScreen(64, 32, 16, 1, 1), 0);
}
} // namespace
