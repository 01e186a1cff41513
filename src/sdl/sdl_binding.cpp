#include "sdl/sdl_binding.h"

#include "graphics/graphics_backend_state.h"
#include "graphics/presentation_backend.h"
#include "platform/platform_services.h"

SdlApi sdlApi;

namespace {
template <typename Function> bool lookUp(Function& entry, const char* name) {
    entry = reinterpret_cast<Function>(platformFindLibraryFunction(sdlApi.library, name));
    return entry != nullptr;
}

#define SDL_LOOK_UP(name) lookUp(sdlApi.name, #name)

// Rows 1 to 20; true when rows 1 to 17 were all found.
bool lookUpSharedRows() {
    // Every lookup is made, so each entry point reflects the library even after a miss.
    bool found = SDL_LOOK_UP(SDL_InitSubSystem);
    found = SDL_LOOK_UP(SDL_QuitSubSystem) && found;
    found = SDL_LOOK_UP(SDL_CreateWindow) && found;
    found = SDL_LOOK_UP(SDL_DestroyWindow) && found;
    found = SDL_LOOK_UP(SDL_GetNumRenderDrivers) && found;
    found = SDL_LOOK_UP(SDL_GetRenderDriverInfo) && found;
    found = SDL_LOOK_UP(SDL_CreateRenderer) && found;
    found = SDL_LOOK_UP(SDL_DestroyRenderer) && found;
    found = SDL_LOOK_UP(SDL_GetRendererInfo) && found;
    found = SDL_LOOK_UP(SDL_SetRenderDrawColor) && found;
    found = SDL_LOOK_UP(SDL_RenderClear) && found;
    found = SDL_LOOK_UP(SDL_RenderFillRect) && found;
    found = SDL_LOOK_UP(SDL_RenderDrawLine) && found;
    found = SDL_LOOK_UP(SDL_RenderPresent) && found;
    found = SDL_LOOK_UP(SDL_PollEvent) && found;
    found = SDL_LOOK_UP(SDL_GetError) && found;
    found = SDL_LOOK_UP(SDL_StartTextInput) && found;
    // The clipboard rows are optional: without them copy and paste report it.
    SDL_LOOK_UP(SDL_SetClipboardText);
    SDL_LOOK_UP(SDL_GetClipboardText);
    SDL_LOOK_UP(SDL_free);
    return found;
}

bool lookUpGlRows() {
    bool found = SDL_LOOK_UP(SDL_GL_SetAttribute);
    found = SDL_LOOK_UP(SDL_GL_CreateContext) && found;
    found = SDL_LOOK_UP(SDL_GL_DeleteContext) && found;
    found = SDL_LOOK_UP(SDL_GL_SwapWindow) && found;
    return found;
}

#undef SDL_LOOK_UP

PlatformLibrary loadSdlLibrary() {
    std::string directory = platformExecutableDirectory();
    // An unknown directory would turn the first try into a load from the drive root.
    if (!directory.empty()) {
        while (!directory.empty() && (directory.back() == '/' || directory.back() == '\\'))
            directory.pop_back();
        PlatformLibrary beside = platformLoadLibrary(directory + "/" + SdlLibraryFileName);
        if (beside) return beside;
    }
    return platformLoadLibrary(SdlLibraryFileName);
}
} // namespace

bool bindSdlLibrary(bool withGlContext) {
    sdlApi.library = loadSdlLibrary();
    if (!sdlApi.library)
        return failSdlOpen(std::string("Missing ") + SdlLibraryFileName +
                           " (matching architecture required)");
    if (!lookUpSharedRows())
        return failSdlOpen("Incomplete SDL2 API; required D3D11 bridge symbols missing");
    if (withGlContext && !lookUpGlRows()) return failSdlOpen("SDL2 OpenGL context API is missing");
    return true;
}

std::string getSdlErrorText() {
    const char* text = sdlApi.SDL_GetError ? sdlApi.SDL_GetError() : nullptr;
    return text ? std::string(text) : std::string("Unknown SDL2 error");
}

void releaseSdlResources() {
    SdlApi& s = sdlApi;
    if (s.glContext) {
        s.SDL_GL_DeleteContext(s.glContext);
        s.glContext = nullptr;
    }
    if (s.renderer) {
        s.SDL_DestroyRenderer(s.renderer);
        s.renderer = nullptr;
    }
    if (s.window) {
        s.SDL_DestroyWindow(s.window);
        s.window = nullptr;
    }
    if (s.videoInitialised) {
        s.SDL_QuitSubSystem(SdlInitVideo);
        s.videoInitialised = false;
    }
    if (s.library) {
        platformUnloadLibrary(s.library);
        // Pointers into an unloaded library would jump into freed memory, so the
        // entry points go with it; only the Ctrl state outlives the library.
        const bool left = s.leftCtrl, right = s.rightCtrl, active = s.ctrlActive;
        s = SdlApi{};
        s.leftCtrl = left;
        s.rightCtrl = right;
        s.ctrlActive = active;
    }
    s.pendingText.clear();
    s.cycleEvents = s.passEvents = 0;
}

bool failSdlOpen(const std::string& message) {
    graphics.message = message;
    graphics.fault = FaultBackendInit;
    releaseSdlResources();
    return false;
}

void startSdlTextInput() {
    sdlApi.leftCtrl = sdlApi.rightCtrl = sdlApi.ctrlActive = false;
    sdlApi.pendingText.clear();
    sdlApi.cycleEvents = sdlApi.passEvents = 0;
    sdlApi.SDL_StartTextInput();
}

void closeBackend() {
    releaseSdlResources();
    graphics.opened = 0;
    graphics.commandCount = 0;
}
