/*
 * Tests copying to and pasting from the clipboard through the fake library. Each table row sets
 * the fake's answers after the open, makes one call and checks the result, the backend message and
 * the SDL calls. Bytes must pass through unchanged, and text that SDL hands out must be given
 * back. The last two tests cover a library without SDL_free and a backend that is not open.
 */
#include "sdl_backend_fixture.h"

#include <algorithm>
#include <cstring>

namespace {
struct CopyCase {
    const char* label;
    std::string text;
    int result; // what SDL_SetClipboardText answers
    int errorIsNull;
    bool copied;
    const char* message;
};

class SdlCopyTest : public SdlBackendTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(SdlCopyTest, PutsTheBytesOnTheClipboard) {
    const CopyCase& c = GetParam();
    openQuietly();
    fakeSdl.setClipboardResult = c.result;
    fakeSdl.errorIsNull = c.errorIsNull;
    // Planted so that a successful copy is seen to clear an earlier message.
    graphics.message = "left over";
    EXPECT_EQ(setClipboardText(c.text), c.copied) << c.label;
    EXPECT_EQ(getBackendMessage(), c.message) << c.label;
    if (c.copied) {
        EXPECT_EQ(std::string(fakeSdl.clipboard), c.text) << c.label;
    }
    // An empty selection is refused before SDL is asked, so the old clipboard text survives.
    if (c.text.empty()) {
        EXPECT_EQ(fakeSdlCalls(), Calls{}) << c.label;
    }
}

const CopyCase copyCases[] = {
    {"empty selection", "", 0, 0, false, "No selected text"},
    {"plain text", "take lamp", 0, 0, true, ""},
    {"bytes above 127 unchanged", "caf\xe9 \x80\xff", 0, 0, true, ""},
    {"line breaks unchanged", "a\nb\r\nc", 0, 0, true, ""},
    {"SDL refuses", "text", -1, 0, false, "SDL clipboard write failed: fake failure"},
    {"SDL refuses without a reason", "text", -1, 1, false,
     "SDL clipboard write failed: Unknown SDL2 error"},
};

INSTANTIATE_TEST_SUITE_P(Copy, SdlCopyTest, ::testing::ValuesIn(copyCases));

struct PasteCase {
    const char* label;
    std::string held;
    int readFails;
    std::string expected;
    const char* message;
};

class SdlPasteTest : public SdlBackendTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(SdlPasteTest, ReadsAtMost32768Bytes) {
    const PasteCase& c = GetParam();
    openQuietly();
    // Copies no terminator; the zeros left by the reset end the text, so held must be shorter than
    // the 65536 byte buffer.
    std::memcpy(fakeSdl.clipboard, c.held.data(), c.held.size());
    fakeSdl.clipboardReadFails = c.readFails;
    graphics.message = "left over";
    EXPECT_EQ(getClipboardText(), c.expected) << c.label;
    EXPECT_EQ(getBackendMessage(), c.message) << c.label;
    // SDL's copy is released exactly once (ASan reports a leak or a double free).
    const Calls frees = c.readFails ? Calls{} : Calls{"SDL_free()"};
    Calls calls = fakeSdlCalls();
    // Reads and error lookups are taken out, which leaves the frees and any call that should not
    // be there.
    calls.erase(std::remove(calls.begin(), calls.end(), "SDL_GetClipboardText()"), calls.end());
    calls.erase(std::remove(calls.begin(), calls.end(), "SDL_GetError()"), calls.end());
    EXPECT_EQ(calls, frees) << c.label;
}

// The limit is 32768 bytes: 40000 are cut to that length without a message, and exactly 32768 come
// through whole. An empty clipboard and a failed read both give "", so only the message tells them
// apart.
const PasteCase pasteCases[] = {
    {"text", "north", 0, "north", ""},
    {"bytes above 127 and CR LF unchanged", "a\r\n\xe9", 0, "a\r\n\xe9", ""},
    {"empty clipboard", "", 0, "", "Clipboard is empty"},
    {"40,000 bytes", std::string(40000, 'q'), 0, std::string(32768, 'q'), ""},
    {"exactly 32,768 bytes", std::string(32768, 'r'), 0, std::string(32768, 'r'), ""},
    {"SDL gives no text", "", 1, "", "SDL clipboard read failed: fake failure"},
};

INSTANTIATE_TEST_SUITE_P(Paste, SdlPasteTest, ::testing::ValuesIn(pasteCases));

TEST_F(SdlBackendTest, WithoutSdlFreeTheClipboardIsNotRead) {
    installFakeSdl("no_free");
    openQuietly();
    std::strcpy(fakeSdl.clipboard, "kept");
    // Without SDL_free the copy could not be given back, so the read is refused before SDL is
    // called. Writing needs no such release and still works.
    EXPECT_EQ(getClipboardText(), "");
    EXPECT_EQ(getBackendMessage(), "SDL clipboard read API unavailable");
    EXPECT_EQ(fakeSdlCalls(), Calls{});
    EXPECT_TRUE(setClipboardText("copy"));
}

TEST_F(SdlBackendTest, AClosedBackendReachesNoClipboard) {
    EXPECT_FALSE(setClipboardText("text"));
    EXPECT_EQ(getBackendMessage(), "SDL clipboard write API unavailable");
    EXPECT_EQ(getClipboardText(), "");
    EXPECT_EQ(getBackendMessage(), "SDL clipboard read API unavailable");
    // Equal counts show that asking for the clipboard did not load the library.
    EXPECT_EQ(fakeSdl.loads, fakeSdl.unloads);
}
} // namespace
