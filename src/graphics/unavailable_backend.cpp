// The backend of a deliverable whose own presentation is not built yet: it
// checks the size, the name and the graphics microcode like every backend,
// then refuses to open with a reason the start-up log shows.
#include "core/microcode_line.h"
#include "graphics/graphics_backend_state.h"
#include "graphics/presentation_backend.h"

bool openBackend(const std::string& name, const std::string& microcodePath, int32_t width,
                 int32_t height) {
    const std::string ownName = upperCaseAscii(defaultBackendName);
    if (!beginBackendOpen(name, microcodePath, width, height, ownName.c_str())) return false;
    graphics.fault = FaultBackendInit;
    graphics.message = std::string(defaultBackendName) + " backend not available in this build";
    return false;
}

void closeBackend() {
    graphics.opened = 0;
    graphics.commandCount = 0;
}

bool executeGraphicsCommands() {
    return false;
}

bool hasNativeInputEvents() {
    return false;
}

bool pollNativeInputEvent(NativeInputEvent&) {
    return false;
}

bool setClipboardText(const std::string&) {
    graphics.message = "Clipboard not available in this build";
    return false;
}

std::string getClipboardText() {
    graphics.message = "Clipboard not available in this build";
    return "";
}
