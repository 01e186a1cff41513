#include "d3d11/d3d11_backend.h"

#include "graphics/graphics_backend_state.h"
#include "platform/platform_services.h"
#include "sdl/sdl_binding.h"

#include <cstring>

namespace {
// The index of the first driver named "direct3d11", or -1.
int findDirect3d11Driver() {
    const int count = sdlApi.SDL_GetNumRenderDrivers();
    for (int index = 0; index < count; ++index) {
        SDL_RendererInfo info = {};
        if (sdlApi.SDL_GetRenderDriverInfo(index, &info) != 0 || !info.name) continue;
        if (std::strcmp(info.name, D3d11RenderDriverName) == 0) return index;
    }
    return -1;
}

bool createRenderer(int32_t width, int32_t height) {
    SdlApi& s = sdlApi;
    // SDL stops batching its draws when a renderer is chosen by index, and then
    // every filled rectangle of a frame is a draw of its own. Its batching
    // changes none of our calls, so it is asked back unless the user chose.
    platformSetEnvironmentDefault("SDL_RENDER_BATCHING", "1");
    if (s.SDL_InitSubSystem(SdlInitVideo) != 0) return failSdlOpen(getSdlErrorText());
    s.videoInitialised = true;
    s.window = s.SDL_CreateWindow(D3d11WindowTitle, SDL_WINDOWPOS_UNDEFINED,
                                  SDL_WINDOWPOS_UNDEFINED, width, height, SDL_WINDOW_SHOWN);
    if (!s.window) return failSdlOpen(getSdlErrorText());
    const int driver = findDirect3d11Driver();
    if (driver < 0) return failSdlOpen("SDL2 direct3d11 GPU driver is unavailable");
    // Accelerated only: no vertical synchronisation is asked for.
    s.renderer = s.SDL_CreateRenderer(s.window, driver, SDL_RENDERER_ACCELERATED);
    if (!s.renderer) return failSdlOpen(getSdlErrorText());
    SDL_RendererInfo info = {};
    if (s.SDL_GetRendererInfo(s.renderer, &info) != 0) return failSdlOpen(getSdlErrorText());
    if (!info.name) return failSdlOpen("D3D11 renderer driver name is null");
    // SDL may fall back to another driver; only the accelerated direct3d11 one will do.
    if (std::strcmp(info.name, D3d11RenderDriverName) != 0 ||
        (info.flags & SDL_RENDERER_ACCELERATED) == 0)
        return failSdlOpen("SDL2 attempted to substitute a different renderer");
    return true;
}

bool setDrawColor(int32_t color) {
    const uint32_t c = static_cast<uint32_t>(color);
    return sdlApi.SDL_SetRenderDrawColor(sdlApi.renderer, static_cast<Uint8>(c >> 16),
                                         static_cast<Uint8>(c >> 8), static_cast<Uint8>(c),
                                         static_cast<Uint8>(c >> 24)) == 0;
}

bool fail(GraphicsFault fault) {
    graphics.fault = fault;
    return false;
}

bool clearFrame(int32_t color) {
    // Both calls are made even when the colour could not be set.
    const bool colored = setDrawColor(color);
    const bool cleared = sdlApi.SDL_RenderClear(sdlApi.renderer) == 0;
    return colored && cleared ? true : fail(FaultRenderClear);
}

bool drawRect(const int32_t* a) {
    if (a[2] <= 0 || a[3] <= 0) return true;
    const SDL_Rect rect = {a[0], a[1], a[2], a[3]};
    if (!setDrawColor(a[4]) || sdlApi.SDL_RenderFillRect(sdlApi.renderer, &rect) != 0)
        return fail(FaultRenderRect);
    return true;
}

bool drawLine(const int32_t* a) {
    if (!setDrawColor(a[4]) ||
        sdlApi.SDL_RenderDrawLine(sdlApi.renderer, a[0], a[1], a[2], a[3]) != 0)
        return fail(FaultRenderLine);
    return true;
}
} // namespace

bool openBackend(const std::string& name, const std::string& microcodePath, int32_t width,
                 int32_t height) {
    if (!beginBackendOpen(name, microcodePath, width, height, D3d11BackendName)) return false;
    if (!bindSdlLibrary(false) || !createRenderer(width, height)) return false;
    startSdlTextInput();
    graphics.opened = 1;
    return true;
}

bool executeGraphicsCommands() {
    if (!graphics.opened || graphics.fault != FaultNone) return false;
    const GraphicsCommand* commands = graphics.commands;
    const int32_t count = graphics.commandCount;
    if (count == 0) return true;
    if (!frameOpcodesUpTo(OpLine)) return false;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t* a = commands[i].intArgs;
        bool drawn = true;
        switch (commands[i].opcode) {
        case OpClear:
            drawn = clearFrame(a[4]);
            break;
        case OpRect:
            drawn = drawRect(a);
            break;
        case OpPresent:
            sdlApi.SDL_RenderPresent(sdlApi.renderer);
            break;
        case OpLine:
            drawn = drawLine(a);
            break;
        }
        if (!drawn) return false;
    }
    graphics.commandCount = 0;
    return true;
}
