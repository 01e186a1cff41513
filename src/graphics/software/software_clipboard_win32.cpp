// The Software deliverable's clipboard: the program's bytes travel as UTF-16
// code units of the same value, so bytes 128 to 255 survive a round trip.
#include <windows.h>

#include <string>

#include "graphics/graphics_backend_state.h"
#include "graphics/presentation_backend.h"
#include "platform/framebuffer_window.h"

namespace {
// Counts characters in either format; each one yields one byte of the result.
constexpr size_t ClipboardReadLimit = 32768;

// Every LF not already preceded by CR gets one, as other programs expect.
std::string withCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 16);
    for (size_t i = 0; i < text.size(); ++i) {
        // A lone LF gains a CR, so a, LF, b becomes four characters; an existing CR LF pair passes
        // unchanged.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}
} // namespace

bool setClipboardText(const std::string& text) {
    graphics.message.clear();
    if (text.empty()) {
        graphics.message = "No selected text";
        return false;
    }
    HWND owner = reinterpret_cast<HWND>(getFramebufferWindowHandle());
    if (owner == nullptr) {
        graphics.message = "GfxLib window handle unavailable";
        return false;
    }
    const std::string converted = withCrLf(text);
    // Two bytes per code unit plus two for the terminating zero: two characters need 2 * 2 + 2 = 6
    // bytes. SetClipboardData requires memory allocated as moveable.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 2 * converted.size() + 2);
    if (block == nullptr) {
        graphics.message = "Clipboard allocation failed";
        return false;
    }
    auto* units = static_cast<WCHAR*>(GlobalLock(block));
    if (units == nullptr) {
        GlobalFree(block);
        graphics.message = "Clipboard lock failed";
        return false;
    }
    // Going through unsigned char keeps a byte such as 0xE9 at 0x00E9; a signed char would be
    // sign-extended to 0xFFE9.
    for (size_t i = 0; i < converted.size(); ++i)
        units[i] = static_cast<WCHAR>(static_cast<unsigned char>(converted[i]));
    units[converted.size()] = 0;
    GlobalUnlock(block);
    const bool opened = OpenClipboard(owner) != 0;
    // The order matters: EmptyClipboard makes this window the owner before data is placed. Until
    // SetClipboardData succeeds the block is still ours, so a failure anywhere in the chain falls
    // through to GlobalFree.
    if (opened && EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, block) != nullptr) {
        CloseClipboard();
        return true; // the block belongs to the system now
    }
    if (opened) CloseClipboard();
    GlobalFree(block);
    graphics.message = "Win32 clipboard write failed";
    return false;
}

std::string getClipboardText() {
    graphics.message.clear();
    if (!OpenClipboard(nullptr)) {
        graphics.message = "Clipboard is busy";
        return "";
    }
    std::string result;
    if (IsClipboardFormatAvailable(CF_UNICODETEXT)) {
        HANDLE block = GetClipboardData(CF_UNICODETEXT);
        const auto* units = block ? static_cast<const WCHAR*>(GlobalLock(block)) : nullptr;
        if (units != nullptr) {
            // GlobalSize is in bytes and may exceed the text, so the loop stops at the zero, the
            // block's end or the read limit, whichever comes first. Units above 255 do not fit in
            // a byte and turn into spaces.
            size_t limit = GlobalSize(block) / 2;
            if (limit > ClipboardReadLimit) limit = ClipboardReadLimit;
            for (size_t i = 0; i < limit && units[i] != 0; ++i)
                result += units[i] <= 255 ? static_cast<char>(units[i]) : ' ';
            GlobalUnlock(block);
        }
    } else if (IsClipboardFormatAvailable(CF_TEXT)) {
        HANDLE block = GetClipboardData(CF_TEXT);
        const auto* bytes = block ? static_cast<const char*>(GlobalLock(block)) : nullptr;
        if (bytes != nullptr) {
            const size_t size = GlobalSize(block);
            for (size_t i = 0; i < size && i < ClipboardReadLimit && bytes[i] != 0; ++i)
                result += bytes[i];
            GlobalUnlock(block);
        }
    }
    // Closed after copying, because the handles belong to the clipboard and must not be used once
    // it is closed.
    CloseClipboard();
    if (result.empty()) graphics.message = "Clipboard empty or no supported text";
    return result;
}
