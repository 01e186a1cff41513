/*
 * Feeds hand-made SDL events through a fake SDL and checks what the input code makes of them, at
 * two levels. The first group calls pollNativeInputEvent directly and compares the translated
 * records. The second runs whole pollInput passes, where key events and a scripted asynchronous
 * key state act together, and reads the resulting actions from the global inputQueue. Both need an
 * opened backend before they poll. In the second group, latches carry over from one pass to the
 * next, so the order of the poll() calls in a test is part of what it checks.
 */
#include "sdl_backend_fixture.h"

#include "input/input_bindings.h"
#include "input/input_dispatch.h"
#include "input/input_poll.h"
#include "input/input_queue.h"
#include "platform/async_keys.h"
#include "unit/input/keyboard_layouts.h"

#include <climits>
#include <cstring>
#include <sstream>

namespace {
// The event starts zeroed, so fields not set here read as 0. The mod argument is the whole
// modifier state that SDL would report with the event, and a non-zero repeat marks an auto-repeat
// of a key already down.
SDL_Event key(Uint32 type, SDL_Scancode scan, SDL_Keycode sym, Uint16 mod = 0, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = scan;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}
SDL_Event down(SDL_Scancode scan, SDL_Keycode sym, Uint16 mod = 0, Uint8 repeat = 0) {
    return key(SDL_KEYDOWN, scan, sym, mod, repeat);
}
// With the default mod of 0 the release reports no modifier left. A test in which another one
// stays held has to pass it, because the translation looks at this state as well as at the key.
SDL_Event up(SDL_Scancode scan, SDL_Keycode sym, Uint16 mod = 0) {
    return key(SDL_KEYUP, scan, sym, mod);
}
SDL_Event text(const char* bytes) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Copying one byte less than the buffer holds leaves the last byte at the zero set above, so
    // the text stays terminated even when a longer string is cut.
    std::strncpy(e.text.text, bytes, sizeof(e.text.text) - 1);
    return e;
}
SDL_Event window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}
SDL_Event button(Uint32 type, Uint8 which, Sint32 x, Sint32 y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event wheel(Sint32 x, Sint32 y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.x = x;
    e.wheel.y = y;
    e.wheel.direction = direction;
    return e;
}
SDL_Event plain(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}
SDL_Event motion(Sint32 x, Sint32 y) {
    SDL_Event e = plain(SDL_MOUSEMOTION);
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// A modifier's own press already carries its bit and its release no longer does, as in SDL. These
// three stay above eventCases: objects at namespace scope in one source file are initialized in
// the order of their definitions, and the table copies them.
const SDL_Event lctrlDown = down(SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL);
const SDL_Event lctrlUp = up(SDL_SCANCODE_LCTRL, SDLK_LCTRL);
const SDL_Event ctrlA = down(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL);

// Fields left out are expected to be 0, not ignored, since the comparison covers all four.
// ev(EventNavKey, 75) therefore also says that Shift was not reported, which would put 1 in x.
NativeInputEvent ev(int32_t kind, int32_t code = 0, int32_t x = 0, int32_t y = 0) {
    return NativeInputEvent{kind, code, x, y};
}

// One row of the translation table: the events in go into the queue together before the first
// poll, and out is the exact sequence of records that must follow, with nothing missing, extra or
// reordered.
struct EventCase {
    const char* label;
    std::vector<SDL_Event> in;
    std::vector<NativeInputEvent> out;
};

class SdlEventTest : public SdlBackendTest, public ::testing::WithParamInterface<EventCase> {};

// Turns a list into one string, such as "{k,97,0,0} " for a character record of kind k, so two
// lists can be compared at once and a failure prints both in full. An empty list gives an empty
// string.
std::string describe(const std::vector<NativeInputEvent>& events) {
    std::string s;
    for (const NativeInputEvent& e : events)
        s += "{" + std::to_string(e.kind) + "," + std::to_string(e.code) + "," +
             std::to_string(e.x) + "," + std::to_string(e.y) + "} ";
    return s;
}

TEST_P(SdlEventTest, TranslatesTheQueue) {
    const EventCase& c = GetParam();
    // A closed backend delivers nothing, so without this call the rows that expect no output would
    // pass without testing anything.
    openQuietly();
    for (const SDL_Event& e : c.in)
        queueFakeSdlEvent(e);
    std::vector<NativeInputEvent> got;
    NativeInputEvent e;
    // The bound of 64 ends the loop if polling should keep returning true; the rows expect far
    // fewer records. The size is tested first, so no further record is taken once the bound is
    // reached.
    while (got.size() < 64 && pollNativeInputEvent(e))
        got.push_back(e);
    EXPECT_EQ(describe(got), describe(c.out)) << c.label;
}

// Ctrl with A, C or V comes out as character 1, 3 or 22. EventShortcutUp carries that same code
// for a letter's release, or 0 for Ctrl and Insert. In character and navigation records x is 1
// with Shift. Some inputs give no record: keypad 5 as a navigation key, the extra mouse buttons, a
// sideways wheel, a moved window. A wheel step of INT_MIN has no positive counterpart, so it
// becomes -INT_MAX, or INT_MAX when the wheel is flipped.
const EventCase eventCases[] = {
    {"quit", {plain(SDL_QUIT)}, {ev(EventQuit)}},
    {"window close and focus",
     {window(SDL_WINDOWEVENT_MOVED), window(SDL_WINDOWEVENT_CLOSE),
      window(SDL_WINDOWEVENT_FOCUS_GAINED), window(SDL_WINDOWEVENT_FOCUS_LOST)},
     {ev(EventQuit), ev(EventFocus, 1), ev(EventFocus, 0)}},
    {"held Ctrl+A selects once and releases",
     {lctrlDown, ctrlA, down(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, 1),
      up(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL), lctrlUp},
     {ev(EventChar, 1), ev(EventShortcutUp, 1), ev(EventShortcutUp, 0)}},
    {"a Ctrl release while SDL still reports Ctrl",
     {lctrlDown, up(SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_RCTRL)},
     {}},
    {"the other Ctrl key still held",
     {lctrlDown, down(SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_CTRL), lctrlUp,
      up(SDL_SCANCODE_RCTRL, SDLK_RCTRL)},
     {ev(EventShortcutUp, 0)}},
    {"right Ctrl+C and Ctrl+V",
     {down(SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL), down(SDL_SCANCODE_C, SDLK_c, KMOD_RCTRL),
      down(SDL_SCANCODE_V, SDLK_v, KMOD_RCTRL)},
     {ev(EventChar, 3), ev(EventChar, 22)}},
    {"shortcuts by place, whatever the layout",
     {down(SDL_SCANCODE_C, SDLK_j, KMOD_LCTRL)},
     {ev(EventChar, 3)}},
    {"Ctrl+Insert copies once, by the modifier alone",
     {down(SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_LCTRL),
      down(SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_LCTRL, 1)},
     {ev(EventChar, 3)}},
    {"Shift+Insert pastes, Insert alone only releases",
     {down(SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_LSHIFT),
      down(SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_LSHIFT, 1),
      down(SDL_SCANCODE_INSERT, SDLK_INSERT), up(SDL_SCANCODE_INSERT, SDLK_INSERT)},
     {ev(EventChar, 22), ev(EventShortcutUp, 0)}},
    {"releases of A, C and V count without Ctrl",
     {up(SDL_SCANCODE_A, SDLK_a), up(SDL_SCANCODE_C, SDLK_c), up(SDL_SCANCODE_V, SDLK_v),
      up(SDL_SCANCODE_B, SDLK_b)},
     {ev(EventShortcutUp, 1), ev(EventShortcutUp, 3), ev(EventShortcutUp, 22)}},
    {"letters come only as text", {down(SDL_SCANCODE_A, SDLK_a), text("a")}, {ev(EventChar, 97)}},
    {"text one byte per call", {text("ab")}, {ev(EventChar, 97), ev(EventChar, 98)}},
    {"only printable ASCII of a text",
     {text("\xc3\xa9"), text("x\ty\x7f~")},
     {ev(EventChar, 'x'), ev(EventChar, 'y'), ev(EventChar, '~')}},
    {"text typed with Ctrl held is dropped", {lctrlDown, text("x")}, {}},
    {"focus loss forgets a held Ctrl",
     {lctrlDown, window(SDL_WINDOWEVENT_FOCUS_LOST), text("y")},
     {ev(EventFocus, 0), ev(EventChar, 'y')}},
    {"Ctrl with another key keeps text away until released",
     {down(SDL_SCANCODE_B, SDLK_b, KMOD_LCTRL), text("b"), up(SDL_SCANCODE_B, SDLK_b), text("c")},
     {ev(EventChar, 'c')}},
    {"special keys with Shift and on repeat",
     {down(SDL_SCANCODE_RETURN, SDLK_RETURN), down(SDL_SCANCODE_RETURN, SDLK_RETURN, 0, 1),
      down(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_RSHIFT), down(SDL_SCANCODE_TAB, SDLK_TAB),
      down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)},
     {ev(EventChar, 13), ev(EventChar, 13), ev(EventChar, 8, 1), ev(EventChar, 9),
      ev(EventChar, 27)}},
    {"navigation keys as PC scan codes",
     {down(SDL_SCANCODE_HOME, SDLK_HOME), down(SDL_SCANCODE_UP, SDLK_UP),
      down(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP), down(SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LSHIFT),
      down(SDL_SCANCODE_RIGHT, SDLK_RIGHT), down(SDL_SCANCODE_END, SDLK_END),
      down(SDL_SCANCODE_DOWN, SDLK_DOWN, 0, 1), down(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN),
      down(SDL_SCANCODE_DELETE, SDLK_DELETE)},
     {ev(EventNavKey, 71), ev(EventNavKey, 72), ev(EventNavKey, 73), ev(EventNavKey, 75, 1),
      ev(EventNavKey, 77), ev(EventNavKey, 79), ev(EventNavKey, 80), ev(EventNavKey, 81),
      ev(EventNavKey, 83)}},
    {"Ctrl with a navigation key",
     {down(SDL_SCANCODE_END, SDLK_END, KMOD_LCTRL)},
     {ev(EventNavKey, 79)}},
    {"keypad Enter is Enter in both Num Lock states",
     {down(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER),
      down(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM),
      down(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, 1)},
     {ev(EventChar, 13), ev(EventChar, 13), ev(EventChar, 13)}},
    {"keypad without Num Lock as the navigation keys",
     {down(SDL_SCANCODE_KP_7, SDLK_KP_7), down(SDL_SCANCODE_KP_8, SDLK_KP_8),
      down(SDL_SCANCODE_KP_9, SDLK_KP_9), down(SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_LSHIFT),
      down(SDL_SCANCODE_KP_5, SDLK_KP_5), down(SDL_SCANCODE_KP_6, SDLK_KP_6),
      down(SDL_SCANCODE_KP_1, SDLK_KP_1), down(SDL_SCANCODE_KP_2, SDLK_KP_2, 0, 1),
      down(SDL_SCANCODE_KP_3, SDLK_KP_3), down(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD)},
     {ev(EventNavKey, 71), ev(EventNavKey, 72), ev(EventNavKey, 73), ev(EventNavKey, 75, 1),
      ev(EventNavKey, 77), ev(EventNavKey, 79), ev(EventNavKey, 80), ev(EventNavKey, 81),
      ev(EventNavKey, 83)}},
    {"keypad 0 without Num Lock as Insert",
     {down(SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_LSHIFT), up(SDL_SCANCODE_KP_0, SDLK_KP_0),
      down(SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_LCTRL), down(SDL_SCANCODE_KP_0, SDLK_KP_0)},
     {ev(EventChar, 22), ev(EventShortcutUp, 0), ev(EventChar, 3)}},
    {"keypad with Num Lock types its digits and point as text; 0 comes up as Insert",
     {down(SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM), text("7"),
      up(SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM), down(SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM),
      text("0"), up(SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM),
      down(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM), text(".")},
     {ev(EventChar, '7'), ev(EventChar, '0'), ev(EventShortcutUp, 0), ev(EventChar, '.')}},
    {"keypad with Num Lock and Shift as the navigation keys, selecting",
     {down(SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM | KMOD_LSHIFT),
      down(SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NUM | KMOD_RSHIFT),
      down(SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NUM | KMOD_LSHIFT),
      down(SDL_SCANCODE_KP_6, SDLK_KP_6, KMOD_NUM | KMOD_LSHIFT, 1),
      down(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM | KMOD_LSHIFT),
      down(SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_NUM | KMOD_LSHIFT),
      down(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM | KMOD_LSHIFT),
      down(SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NUM | KMOD_LSHIFT)},
     {ev(EventNavKey, 71, 1), ev(EventNavKey, 79, 1), ev(EventNavKey, 75, 1),
      ev(EventNavKey, 77, 1), ev(EventNavKey, 72, 1), ev(EventNavKey, 80, 1),
      ev(EventNavKey, 83, 1)}},
    {"keypad 0 with Num Lock: Shift pastes, Ctrl copies, Ctrl with a digit is nothing",
     {down(SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM | KMOD_LSHIFT),
      up(SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM),
      down(SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM | KMOD_LCTRL),
      down(SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM | KMOD_LCTRL)},
     {ev(EventChar, 22), ev(EventShortcutUp, 0), ev(EventChar, 3)}},
    {"mouse buttons as MouseButton bits",
     {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6),
      button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 7, 8),
      button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 9, 10),
      button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 1),
      button(SDL_MOUSEBUTTONUP, SDL_BUTTON_X2, 1, 1),
      button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 11, 12)},
     {ev(EventButtonDown, 1, 5, 6), ev(EventButtonDown, 2, 7, 8), ev(EventButtonDown, 4, 9, 10),
      ev(EventButtonUp, 1, 11, 12)}},
    {"pointer moves", {motion(10, 20)}, {ev(EventPointerMove, 0, 10, 20)}},
    {"wheel steps, flipped wheels corrected",
     {wheel(0, 2), wheel(0, -3), wheel(0, 2, SDL_MOUSEWHEEL_FLIPPED), wheel(4, 0),
      wheel(0, INT_MIN, SDL_MOUSEWHEEL_FLIPPED), wheel(0, INT_MIN)},
     {ev(EventWheel, 2), ev(EventWheel, -3), ev(EventWheel, -2), ev(EventWheel, INT_MAX),
      ev(EventWheel, -INT_MAX)}},
    {"other events", {plain(SDL_JOYAXISMOTION), plain(SDL_KEYMAPCHANGED)}, {}},
};

// Each row runs as a test of its own, so a new row in the table needs no further code. The tests
// are numbered by position, and the label printed on failure tells which row it was.
INSTANTIATE_TEST_SUITE_P(Translation, SdlEventTest, ::testing::ValuesIn(eventCases));

// One SDL text event can hold several bytes while a poll returns one record, so the rest has to
// wait in the backend. The waiting byte must come out ahead of the quit queued behind it, or the
// input would change order.
TEST_F(SdlBackendTest, WaitingTextIsDeliveredBeforeTheQueueIsReadAgain) {
    openQuietly();
    queueFakeSdlEvent(text("ab"));
    queueFakeSdlEvent(plain(SDL_QUIT));
    NativeInputEvent e;
    ASSERT_TRUE(pollNativeInputEvent(e));
    EXPECT_EQ(e.code, 'a');
    // Taken after the first byte, so the SDL poll that fetched the text is already counted. An
    // unchanged count after the second byte shows that it came from the waiting text and not from
    // the queue.
    const int polls = fakeSdl.pollCount;
    ASSERT_TRUE(pollNativeInputEvent(e));
    EXPECT_EQ(e.code, 'b');
    EXPECT_EQ(fakeSdl.pollCount, polls);
    ASSERT_TRUE(pollNativeInputEvent(e));
    EXPECT_EQ(e.kind, EventQuit);
}

// The record is filled with recognizable values first, since a failed poll must leave the caller's
// data as it was. Note that hasNativeInputEvents answers true even before any open.
TEST_F(SdlBackendTest, AClosedBackendDeliversNothingAndLeavesTheRecord) {
    EXPECT_TRUE(hasNativeInputEvents());
    NativeInputEvent e{EventChar, 7, 8, 9};
    EXPECT_FALSE(pollNativeInputEvent(e));
    EXPECT_EQ(e.code, 7);
    openQuietly();
    queueFakeSdlEvent(plain(SDL_QUIT));
    closeBackend();
    EXPECT_FALSE(pollNativeInputEvent(e));
    // The count is still zero after two polls on a closed backend, one before the open and one
    // after the close: SDL's queue is not even asked, although a quit had been put in it.
    EXPECT_EQ(fakeSdl.pollCount, 0);
}

TEST_F(SdlBackendTest, AnOpenForgetsTheCtrlStateAndWaitingText) {
    openQuietly();
    queueFakeSdlEvent(lctrlDown);
    NativeInputEvent e;
    // The Ctrl press yields no record, but this poll is what makes the backend take it in and
    // remember Ctrl as held. If that memory outlived the close and reopen, the text below would be
    // dropped, as text typed with Ctrl held is.
    EXPECT_FALSE(pollNativeInputEvent(e));
    closeBackend();
    openQuietly();
    queueFakeSdlEvent(text("x"));
    ASSERT_TRUE(pollNativeInputEvent(e));
    EXPECT_EQ(e.code, 'x');
}

// Whole input passes of an SDL program, with the shipped bindings.
class SdlPolling : public SdlBackendTest {
  protected:
    // A failed compile is a fatal failure in SetUp, after which GoogleTest skips the test body, so
    // no test runs with missing bindings.
    void SetUp() override {
        SdlBackendTest::SetUp();
        openQuietly();
        ASSERT_TRUE(compileInputMicrocode(QUORVEX_SOURCE_DIR "/microcode"));
    }
    // The scripted key state and the input queue are globals that outlive the fixture. They are
    // put back here so that the next test does not start with this one's keys or actions.
    void TearDown() override {
        scriptAsyncKeys(false, none);
        inputQueue.count = 0;
        inputQueue.overflow = 0;
        SdlBackendTest::TearDown();
    }
    // One pass over these events and the system's key state; the queued actions as "CODE:arg".
    static std::string poll(const std::vector<SDL_Event>& events, const bool keys[6]) {
        for (const SDL_Event& e : events)
            queueFakeSdlEvent(e);
        // The state is set before the pass and holds for all of it, however many events the pass
        // takes. Tests pass a state that disagrees with the events to imitate a system that lags
        // behind them.
        scriptAsyncKeys(true, keys);
        // Emptying the queue first makes the result this pass's actions alone. The overflow count
        // is not touched here.
        inputQueue.count = 0;
        pollInput();
        std::string out;
        // The space goes in front of each entry except the first, so an idle pass gives an empty
        // string. A typed "a" reads as "1:97", Copy as "21:3" and Paste as "23:22".
        for (int i = 0; i < inputQueue.count; ++i)
            out += (i ? " " : "") + std::to_string(inputQueue.entries[i].code) + ":" +
                   std::to_string(inputQueue.entries[i].arg);
        return out;
    }
    // How many of the queued actions are the chord's; with 0, any chord's.
    static int queuedChords(int32_t code = 0) {
        int n = 0;
        for (int i = 0; i < inputQueue.count; ++i) {
            const InputAction& a = inputQueue.entries[i];
            // The slot test comes first and cuts the expression short, so keyTable is indexed only
            // with an argument that is a chord's code. For "23:22", 22 has a slot and keyTable[22]
            // is 23, so the action counts for code 22 and for code 0, but not for code 3.
            n += shortcutSlotOf(a.arg) >= 0 && a.code == inputBindings.keyTable[a.arg] &&
                 (code == 0 || a.arg == code);
        }
        return n;
    }
    // Lines of the start-up log that hold the text.
    static int logCount(const std::string& text) {
        // The file is read afresh on each call and earlier lines stay in it, so a caller that
        // wants the lines of one step compares the counts before and after. A line counts once,
        // however often it holds the text.
        std::istringstream log(readTestFile(startupLogPath));
        int n = 0;
        for (std::string line; std::getline(log, line);)
            n += line.find(text) != std::string::npos;
        return n;
    }
    // Ctrl, Shift, Insert, A, C, V as the system's asynchronous key state.
    static constexpr bool none[6] = {}, insert[6] = {false, false, true},
                          shiftInsert[6] = {false, true, true}, ctrlInsert[6] = {true, false, true};
};

// SDL ends a poll cycle after the few messages its last pump took, while more
// are waiting; a pass goes on to the next cycle until one gives nothing.
TEST_F(SdlPolling, OnePassTakesTheEventsOfEveryPollCycleThatGaveAny) {
    // Seven texts in cycles of three arrive as 3, 3 and 1. A pass that stopped at the first
    // cycle's end would return just the first three letters.
    fakeSdl.cycleLength = 3;
    const std::vector<SDL_Event> letters = {text("a"), text("b"), text("c"), text("d"),
                                            text("e"), text("f"), text("g")};
    EXPECT_EQ(poll(letters, none), "1:97 1:98 1:99 1:100 1:101 1:102 1:103");
    // An idle pass meets one empty cycle.
    const int polls = fakeSdl.pollCount;
    EXPECT_EQ(poll({}, none), "");
    EXPECT_EQ(fakeSdl.pollCount, polls + 1);
}

// Text of three bytes an event, so that the bound falls within one: its
// bytes still all go out in that pass, and each counts toward the bound.
TEST_F(SdlPolling, InputThatNeverStopsStillEndsEveryPass) {
    fakeSdl.cycleLength = 4;
    // Far more events than three bounded passes could use up, so the supply cannot be what ends a
    // pass. Only the first pass queues an event itself; the later two live on what the fake goes
    // on supplying.
    fakeSdl.endless = 100 * SdlPassEventLimit;
    for (int pass = 0; pass < 3; ++pass) {
        // eventsTaken runs on over the passes, so the difference gives this pass's share.
        const int taken = fakeSdl.eventsTaken;
        poll(pass == 0 ? std::vector<SDL_Event>{text("xyz")} : std::vector<SDL_Event>{}, none);
        const int events = fakeSdl.eventsTaken - taken;
        // More than four full cycles shows that the pass was ended by its own bound and not by the
        // end of a cycle.
        EXPECT_GT(events, 4 * fakeSdl.cycleLength) << "pass " << pass;
        // Each event counts three toward the bound. With a limit of 100, for example, 33 events
        // make 99, and the 34th crosses the bound and is still finished: 100 / 3 + 1 = 34.
        EXPECT_LE(events, SdlPassEventLimit / 3 + 1) << "pass " << pass;
        EXPECT_LE(inputQueue.count, SdlPassEventLimit + 31) << "pass " << pass;
        EXPECT_EQ(inputQueue.overflow, 0) << "pass " << pass;
        // Three actions for each event taken means that no byte was lost or put off. Together with
        // the empty pending text below, it shows that a pass leaves no half-delivered event to the
        // next one.
        EXPECT_EQ(inputQueue.count, 3 * events) << "pass " << pass;
        EXPECT_TRUE(sdlApi.pendingText.empty());
    }
}

// Shift and keypad 0 with Num Lock on go down as Insert and come up as keypad
// 0, and the system's state of Insert stays down; a lone Shift or Ctrl must
// not make a chord of it.
TEST_F(SdlPolling, AnInsertLeftDownBySystemMakesNoChordOfShiftOrCtrl) {
    const SDL_Event shiftDown = down(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT | KMOD_NUM);
    const SDL_Event shiftUp = up(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_NUM);
    EXPECT_EQ(
        poll({shiftDown, down(SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_LSHIFT | KMOD_NUM)}, shiftInsert),
        "23:22");
    EXPECT_EQ(poll({shiftUp, up(SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM)}, insert), "");
    // The scripted state now shows Shift and Insert down, which would be a Paste if the
    // asynchronous check went by the state alone. The keypad key's release has already arrived as
    // an event, so that Insert must not count. The same goes for Ctrl two passes on, where the
    // result would be a Copy.
    EXPECT_EQ(poll({shiftDown}, shiftInsert), "");
    EXPECT_EQ(poll({shiftUp}, insert), "");
    EXPECT_EQ(poll({lctrlDown}, ctrlInsert), "");
    EXPECT_EQ(poll({lctrlUp}, insert), "");
    // Keypad 0 with Num Lock on is no Insert to the system, even held.
    EXPECT_EQ(poll({down(SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM), text("0")}, insert), "1:48");
    // Keypad 0 is still held here and has typed its "0", character 48. The state reports Ctrl and
    // Insert, yet the held key was a digit, so Ctrl joining it copies nothing.
    EXPECT_EQ(poll({lctrlDown}, ctrlInsert), "");
    EXPECT_EQ(poll({lctrlUp, up(SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM)}, insert), "");
    // A real Insert press makes chords again.
    EXPECT_EQ(poll({shiftDown, down(SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_LSHIFT)}, shiftInsert),
              "23:22");
}

// Only the window's close request quits: no key, with or without Ctrl, Shift
// or Alt, by its place or by its key code, comes out as a quit.
TEST_F(SdlPolling, NoKeyQuits) {
    const Uint16 mods[] = {0, KMOD_LCTRL, KMOD_LSHIFT, KMOD_LALT};
    // Sends a press, a repeat and a release under each modifier, twelve events in one pass, with
    // no key down in the asynchronous state, so that the events alone are tested. A quit can show
    // up as a queued action or in quitRequested, so both are looked at.
    const auto pressAndRelease = [&](SDL_Scancode scan, SDL_Keycode sym) {
        std::vector<SDL_Event> events;
        for (Uint16 mod : mods) {
            events.push_back(down(scan, sym, mod));
            events.push_back(down(scan, sym, mod, 1));
            events.push_back(up(scan, sym, mod));
        }
        poll(events, none);
        for (int i = 0; i < inputQueue.count; ++i)
            if (inputQueue.entries[i].code == QUIT) return false;
        return quitRequested == 0;
    };
    // The key code is derived from the scan code by SDL's mask, so it names no character and the
    // key is recognizable by its place alone. The second loop turns this round: an unknown place
    // with each ASCII key code.
    for (int scan = 0; scan < SDL_NUM_SCANCODES; ++scan) {
        const SDL_Scancode code = static_cast<SDL_Scancode>(scan);
        ASSERT_TRUE(pressAndRelease(code, SDL_SCANCODE_TO_KEYCODE(code))) << "scan code " << scan;
    }
    for (SDL_Keycode sym = 0; sym < 128; ++sym)
        ASSERT_TRUE(pressAndRelease(SDL_SCANCODE_UNKNOWN, sym)) << "key code " << sym;
    // The counterpart that gives the zeros above their meaning: a close request does set the flag.
    // It has to come last, because pressAndRelease fails once quitRequested is set.
    poll({window(SDL_WINDOWEVENT_CLOSE)}, none);
    EXPECT_EQ(quitRequested, 1);
}

// Shift pressed while Insert is held makes no chord as a key event: the
// asynchronous check pastes, once, from Shift and Insert down with Ctrl up,
// and Ctrl joining them makes it Copy.
TEST_F(SdlPolling, ShiftPressedWhileInsertIsHeldPastesOnce) {
    const bool ctrlShiftInsert[6] = {true, true, true};
    EXPECT_EQ(poll({down(SDL_SCANCODE_INSERT, SDLK_INSERT)}, insert), "");
    EXPECT_EQ(poll({down(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT)}, shiftInsert), "23:22");
    // Nothing has changed since the pass before, so the chord that is still held must not paste
    // again. When Ctrl then joins, the same Insert counts anew, this time as Copy.
    EXPECT_EQ(poll({}, shiftInsert), "");
    EXPECT_EQ(
        poll({down(SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LSHIFT | KMOD_LCTRL)}, ctrlShiftInsert),
        "21:3");
    EXPECT_EQ(poll({up(SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_LSHIFT | KMOD_LCTRL),
                    up(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LCTRL), lctrlUp},
                   none),
              "");
}

// Ctrl, Shift and Insert going down in any order, with nothing latched before
// and the asynchronous state in step: Insert is released first, so that Shift
// and Insert are never left held without Ctrl.
TEST_F(SdlPolling, CtrlShiftInsertCopiesInEveryOrder) {
    // Indexed by AsyncKey, so the entries have to stay in the order of the key state arrays: Ctrl,
    // Shift, Insert.
    const std::pair<SDL_Scancode, SDL_Keycode> keyOf[3] = {{SDL_SCANCODE_LCTRL, SDLK_LCTRL},
                                                           {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT},
                                                           {SDL_SCANCODE_INSERT, SDLK_INSERT}};
    const AsyncKey releases[3] = {AsyncKeyInsert, AsyncKeyShift, AsyncKeyCtrl};
    for (const CtrlShiftInsertOrder& order : ctrlShiftInsertOrders) {
        int copies = 0, pastes = 0;
        bool keys[6] = {};
        // SDL's modifier state with a key's event includes the key itself.
        const auto pass = [&](Uint32 type, AsyncKey k) {
            // The state changes before mod is built from it, so a press includes its own key and a
            // release leaves it out. Shift pressed after Ctrl reports both; Shift released while
            // Ctrl is held reports Ctrl alone.
            keys[k] = type == SDL_KEYDOWN;
            const Uint16 mod =
                (keys[AsyncKeyCtrl] ? KMOD_LCTRL : 0) | (keys[AsyncKeyShift] ? KMOD_LSHIFT : 0);
            poll({key(type, keyOf[k].first, keyOf[k].second, mod)}, keys);
            copies += queuedChords(ShortcutCopy);
            pastes += queuedChords(ShortcutPaste);
            // A second pass with the same keys and no event gives the asynchronous check a chance
            // to make the chord again. Its chords go into the same totals, so a repeat would push
            // them over the expected numbers.
            poll({}, keys);
            copies += queuedChords(ShortcutCopy);
            pastes += queuedChords(ShortcutPaste);
        };
        for (AsyncKey k : order.keys)
            pass(SDL_KEYDOWN, k);
        for (AsyncKey k : releases)
            pass(SDL_KEYUP, k);
        // Each order copies exactly once, while the pastes depend on the order: with Ctrl last,
        // Shift and Insert have already made a Paste by themselves, as in
        // ShiftPressedWhileInsertIsHeldPastesOnce.
        EXPECT_EQ(std::make_pair(copies, pastes), std::make_pair(1, order.pastes))
            << describeOrder(order);
    }
}

// The system's key state lags the key events. Ctrl released as an event
// frees Copy's latch while that state still shows Ctrl and C down: the chord
// it has already seen held goes no second time. Ctrl pressed anew with C
// still held is a chord of its own.
TEST_F(SdlPolling, ALaggingKeyStateNeitherRepeatsNorSwallowsAChord) {
    const bool ctrlC[6] = {true, false, false, false, true},
               c[6] = {false, false, false, false, true};
    EXPECT_EQ(poll({lctrlDown, down(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL)}, ctrlC), "21:3");
    // The event says that Ctrl is up while the state still says Ctrl and C. Going by either source
    // alone would take this for a fresh chord.
    EXPECT_EQ(poll({lctrlUp}, ctrlC), "");
    EXPECT_EQ(poll({}, ctrlC), "");
    // The state has caught up and shows C alone. From here a Ctrl press is a new one to both
    // sources.
    EXPECT_EQ(poll({}, c), "");
    // C was not pressed again, so no key event brings the letter. The Copy has to come from the
    // asynchronous check, which finds C still down.
    EXPECT_EQ(poll({lctrlDown}, ctrlC), "21:3");
    EXPECT_EQ(poll({}, ctrlC), "");
    EXPECT_EQ(poll({up(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL), lctrlUp}, none), "");
}

// A key that goes up while another window has the focus is never seen
// released, and the system may still report it down when the focus returns.
TEST_F(SdlPolling, FocusLossForgetsTheChordKeys) {
    const bool ctrlA[6] = {true, false, false, true};
    // A goes down without Ctrl and types its letter, and its release is never sent. That is the
    // press the focus loss must forget.
    EXPECT_EQ(poll({down(SDL_SCANCODE_A, SDLK_a), text("a")}, none), "1:97");
    EXPECT_EQ(poll({window(SDL_WINDOWEVENT_FOCUS_LOST)}, none), "");
    // The state now shows Ctrl and A down, which would select all if A still counted as a key
    // pressed in this window.
    EXPECT_EQ(poll({window(SDL_WINDOWEVENT_FOCUS_GAINED)}, ctrlA), "");
}

// SDL's Windows layer gives the key's place as the scan code and its label as
// the key code.
SDL_Scancode sdlScanCode(int32_t pcScanCode) {
    // SDL names a scan code after the US key at that place. On a layout that labels the key at Q's
    // place A, scan code 16 gives SDL_SCANCODE_Q here while sdlKeyCode gives SDLK_a. A place not
    // listed becomes SDL_SCANCODE_UNKNOWN, so a layout that puts a chord key elsewhere needs a
    // case of its own.
    switch (pcScanCode) {
    case 16:
        return SDL_SCANCODE_Q;
    case 23:
        return SDL_SCANCODE_I;
    case 30:
        return SDL_SCANCODE_A;
    case 33:
        return SDL_SCANCODE_F;
    case 46:
        return SDL_SCANCODE_C;
    case 47:
        return SDL_SCANCODE_V;
    case 48:
        return SDL_SCANCODE_B;
    case 52:
        return SDL_SCANCODE_PERIOD;
    case 82:
        return SDL_SCANCODE_INSERT;
    default:
        return SDL_SCANCODE_UNKNOWN;
    }
}

SDL_Keycode sdlKeyCode(int32_t virtualKey) {
    // Virtual key codes of letters are upper-case ASCII and SDL's key codes lower-case: 'C' is 67,
    // two past 'A', and becomes SDLK_a + 2, which is SDLK_c.
    if (virtualKey >= 'A' && virtualKey <= 'Z') return SDLK_a + (virtualKey - 'A');
    return virtualKey == VirtualKeyInsert ? SDLK_INSERT : SDLK_UNKNOWN;
}

TEST_F(SdlPolling, TappingAnotherChordKeepsAHeldCopyLatched) {
    for (const HeldCopyCase& c : heldCopyCases) {
        int copies = 0, all = 0;
        // Index 0 is Ctrl, which is down from the start and stays so while the other keys come and
        // go.
        bool keys[6] = {true};
        // One pass: the key's event with Ctrl held, and the system's state in step.
        const auto pass = [&](Uint32 type, LayoutKey k) {
            // The asynchronous state is kept by the key's label, while the event below carries
            // both place and label. The two can name different letters on some layouts.
            keys[asyncKeyOfLabel(k.virtualKey)] = type == SDL_KEYDOWN;
            poll({key(type, sdlScanCode(k.scanCode), sdlKeyCode(k.virtualKey), KMOD_LCTRL)}, keys);
            copies += queuedChords(ShortcutCopy);
            all += queuedChords();
        };
        poll({lctrlDown}, keys);
        pass(SDL_KEYDOWN, c.held);
        pass(SDL_KEYDOWN, c.tapped);
        pass(SDL_KEYUP, c.tapped);
        pass(SDL_KEYDOWN, c.pressed);
        pass(SDL_KEYUP, c.pressed);
        pass(SDL_KEYUP, c.held);
        poll({lctrlUp}, none);
        // Three keys go down but two chords are expected: one Copy and one other. If the tap freed
        // the latch of the held Copy, a later pass would make a second one and copies would exceed
        // 1.
        EXPECT_EQ(std::make_pair(copies, all), std::make_pair(1, 2)) << c.name;
    }
}

// Runs each of its tests once per keyboard layout, on top of the compiled bindings and the poll
// helpers of SdlPolling.
class SdlLayouts : public SdlPolling, public testing::WithParamInterface<KeyboardLayout> {
  protected:
    static SDL_Event modifierDown(const LayoutChord& chord) {
        return chord.shift ? down(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT)
                           : down(SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL);
    }
    static SDL_Event modifierUp(const LayoutChord& chord) {
        return chord.shift ? up(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT)
                           : up(SDL_SCANCODE_LCTRL, SDLK_LCTRL);
    }
    // Two presses of the chord's key in the passes of the timing, with its
    // modifier held over both or pressed anew for each; how many times the
    // chord went out, and how many chords did in all.
    static std::pair<int, int> pressChordTwice(const LayoutChord& chord, ChordTiming timing,
                                               bool modifierEachTime) {
        // The key's press and release both report the modifier, because it goes down before the
        // key and comes up after it.
        const Uint16 mod = chord.shift ? KMOD_LSHIFT : KMOD_LCTRL;
        const SDL_Scancode scan = sdlScanCode(chord.key.scanCode);
        const SDL_Keycode sym = sdlKeyCode(chord.key.virtualKey);
        const ChordPasses passes = chordPasses(chord, timing);
        int made = 0, all = 0;
        for (int press = 0; press < 2; ++press) {
            for (size_t pass = 0; pass < passes.keys.size(); ++pass) {
                std::vector<SDL_Event> events;
                // The modifier's event goes ahead of the key's in the same pass, as it would when
                // typed. If it is held over both presses, the second press sends the key alone,
                // and the chord still has to go out again.
                if (pass == 0 && (press == 0 || modifierEachTime))
                    events.push_back(modifierDown(chord));
                if (pass == 0) events.push_back(down(scan, sym, mod));
                // Checked after the press is added, so a timing that releases in pass 0 puts press
                // and release into one pass, in that order.
                if (static_cast<int>(pass) == passes.releasePass)
                    events.push_back(up(scan, sym, mod));
                poll(events, passes.keys[pass].data());
                made += queuedChords(chord.code);
                all += queuedChords();
            }
            // The modifier comes up in a pass of its own, after the key: after each press, or just
            // once at the end if it is held over both. Chords are counted here too, so one that
            // went out late on the release would not be missed.
            if (press == 1 || modifierEachTime) {
                poll({modifierUp(chord)}, none);
                made += queuedChords(chord.code);
                all += queuedChords();
            }
        }
        return {made, all};
    }
};

TEST_P(SdlLayouts, EveryChordGoesOncePerPress) {
    for (const LayoutChord& chord : layoutChords(GetParam())) {
        for (ChordTiming timing : chordTimings) {
            for (bool modifierEachTime : {false, true}) {
                // Two for the chord itself and two in all: each press made its chord, and no other
                // chord slipped in, such as one taken from the key's place when its label names
                // another.
                EXPECT_EQ(pressChordTwice(chord, timing, modifierEachTime), std::make_pair(2, 2))
                    << describeChordCase(chord, timing, modifierEachTime);
            }
        }
    }
}

// The repeats of a held chord's key make no chord, also where the asynchronous
// check sees the chord held throughout: the chord goes once, on the press.
TEST_P(SdlLayouts, TheRepeatsOfAHeldChordDispatchNothing) {
    for (const LayoutChord& chord : layoutChords(GetParam())) {
        const Uint16 mod = chord.shift ? KMOD_LSHIFT : KMOD_LCTRL;
        const SDL_Scancode scan = sdlScanCode(chord.key.scanCode);
        const SDL_Keycode sym = sdlKeyCode(chord.key.virtualKey);
        // The first pass of the timing in step has modifier and key both down. It is copied so
        // that the same state can be given to each pass below.
        const std::array<bool, 6> held = chordPasses(chord, ChordTiming::InStep).keys[0];
        const std::string press = poll({modifierDown(chord), down(scan, sym, mod)}, held.data());
        const int made = queuedChords(chord.code);
        int all = queuedChords();
        for (int repeat = 1; repeat <= 3; ++repeat) {
            // Nothing at all may be queued, which is stricter than no chord: a repeat with the
            // modifier held must not turn into a character either.
            EXPECT_EQ(poll({down(scan, sym, mod, 1)}, held.data()), "")
                << chord.name << ", repeat " << repeat;
            all += queuedChords();
        }
        poll({up(scan, sym, mod), modifierUp(chord)}, none);
        all += queuedChords();
        EXPECT_EQ(std::make_pair(made, all), std::make_pair(1, 1)) << chord.name << ": " << press;
    }
}

// Ctrl pressed while a chord's key is held makes no chord as a key event: the
// asynchronous check makes it, once, from the key that its label names.
TEST_P(SdlLayouts, CtrlPressedAfterTheChordKeyMakesTheChordOnce) {
    for (const LabelledChordKey& k : labelledChordKeys(GetParam())) {
        const SDL_Scancode scan = sdlScanCode(k.key.scanCode);
        const SDL_Keycode sym = sdlKeyCode(k.key.virtualKey);
        // Adding 32 makes the upper-case code lower-case: 'V' is 86 and gives 'v', 118. The key is
        // pressed without Ctrl at first, so it types its letter like any other.
        const char letter[2] = {static_cast<char>(k.key.virtualKey + 32), '\0'};
        int made = 0, all = 0;
        // This pass is left out of the counts, because the key alone is no chord yet. Counting
        // starts when Ctrl joins it.
        poll({down(scan, sym), text(letter)}, asyncKeysWith(k.key, false).data());
        // The first pass brings the Ctrl press and the second nothing new, with the same keys down
        // in both. The second would show a chord made again.
        for (int pass = 0; pass < 2; ++pass) {
            poll(pass == 0 ? std::vector<SDL_Event>{lctrlDown} : std::vector<SDL_Event>{},
                 asyncKeysWith(k.key, true).data());
            made += queuedChords(k.code);
            all += queuedChords();
        }
        poll({up(scan, sym, KMOD_LCTRL), lctrlUp}, none);
        EXPECT_EQ(std::make_pair(made, all), std::make_pair(1, 1))
            << static_cast<char>(k.key.virtualKey);
    }
}

// The chord's event and the asynchronous check both see an unbound chord; it
// is reported once per press all the same.
TEST_P(SdlLayouts, AnUnboundChordWarnsOncePerPress) {
    const std::string warning = "WARN: clipboard shortcut not mapped by keyboard microcode";
    for (const LayoutChord& chord : layoutChords(GetParam())) {
        for (ChordTiming timing : chordTimings) {
            for (bool modifierEachTime : {false, true}) {
                // The binding is taken out for one case and put back straight after. The check in
                // between must stay an EXPECT: a fatal ASSERT would return before keyTable got its
                // entry back.
                const uint8_t bound = inputBindings.keyTable[chord.code];
                inputBindings.keyTable[chord.code] = NOP;
                const int before = logCount(warning);
                EXPECT_EQ(pressChordTwice(chord, timing, modifierEachTime), std::make_pair(0, 0));
                inputBindings.keyTable[chord.code] = bound;
                // Two presses give two new lines, though the event and the asynchronous check each
                // see both chords. The log grows over the loops, so the count from before the
                // presses is subtracted.
                EXPECT_EQ(logCount(warning) - before, 2)
                    << describeChordCase(chord, timing, modifierEachTime);
            }
        }
    }
}

// The layout's name becomes the end of the test's name. GoogleTest wants these unique and made of
// letters, digits and underscores, so names in keyboardLayouts have to keep to that.
INSTANTIATE_TEST_SUITE_P(Layouts, SdlLayouts, ::testing::ValuesIn(keyboardLayouts),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
