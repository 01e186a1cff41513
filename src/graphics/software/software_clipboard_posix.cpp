// Native builds keep the clipboard in memory, so copy and paste can be tested
// with the same messages as the Win32 clipboard.
#include <string>

#include "graphics/graphics_backend_state.h"
#include "graphics/presentation_backend.h"

namespace {
std::string heldText;
} // namespace

bool setClipboardText(const std::string& text) {
    graphics.message.clear();
    if (text.empty()) {
        graphics.message = "No selected text";
        return false;
    }
    heldText = text;
    return true;
}

std::string getClipboardText() {
    graphics.message.clear();
    std::string result = heldText.substr(0, 32768);
    if (result.empty()) graphics.message = "Clipboard empty or no supported text";
    return result;
}
