// The system clipboard through SDL's optional clipboard functions. Texts cross
// SDL as bytes, unconverted; a read keeps at most the first 32,768 bytes.
#include "graphics/graphics_backend_state.h"
#include "graphics/presentation_backend.h"
#include "sdl/sdl_binding.h"

namespace {
constexpr size_t ClipboardReadLimit = 32768;
} // namespace

bool setClipboardText(const std::string& text) {
    graphics.message.clear();
    if (text.empty()) {
        graphics.message = "No selected text";
        return false;
    }
    if (!graphics.opened || !sdlApi.SDL_SetClipboardText) {
        graphics.message = "SDL clipboard write API unavailable";
        return false;
    }
    if (sdlApi.SDL_SetClipboardText(text.c_str()) == 0) return true;
    graphics.message = "SDL clipboard write failed: " + getSdlErrorText();
    return false;
}

std::string getClipboardText() {
    graphics.message.clear();
    if (!graphics.opened || !sdlApi.SDL_GetClipboardText || !sdlApi.SDL_free) {
        graphics.message = "SDL clipboard read API unavailable";
        return "";
    }
    char* held = sdlApi.SDL_GetClipboardText();
    if (!held) {
        graphics.message = "SDL clipboard read failed: " + getSdlErrorText();
        return "";
    }
    size_t length = 0;
    while (length < ClipboardReadLimit && held[length] != '\0')
        ++length;
    std::string text(held, length);
    sdlApi.SDL_free(held);
    if (text.empty()) graphics.message = "Clipboard is empty";
    return text;
}
