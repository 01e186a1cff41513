// The SDL2 library of the two SDL programs: bound by name at run time (never
// linked), its window and context or renderer, and the teardown that undoes
// exactly what was created. SDL's own headers give the types and constants.
#pragma once

#include "platform/library_loading.h"

#include <SDL_clipboard.h>
#include <SDL_error.h>
#include <SDL_events.h>
#include <SDL_keyboard.h>
#include <SDL_render.h>
#include <SDL_stdinc.h>
#include <SDL_video.h>

#include <string>

constexpr const char* SdlLibraryFileName = "SDL2-32.dll";

// SDL declares these two and the video flag only in SDL.h, which would bring
// SDL_main.h and its renaming of main along.
using SdlInitSubSystemFunction = int(SDLCALL*)(Uint32 flags);
using SdlQuitSubSystemFunction = void(SDLCALL*)(Uint32 flags);
constexpr Uint32 SdlInitVideo = 0x00000020u;

// The SDL programs' part of the backend state. Entry points are named after the
// SDL functions; rows 18 to 20 (clipboard) may be null, the SDL_GL rows are
// looked up by the OpenGL program only.
struct SdlApi {
    PlatformLibrary library;
    SdlInitSubSystemFunction SDL_InitSubSystem;
    SdlQuitSubSystemFunction SDL_QuitSubSystem;
    decltype(&::SDL_CreateWindow) SDL_CreateWindow;
    decltype(&::SDL_DestroyWindow) SDL_DestroyWindow;
    decltype(&::SDL_GetNumRenderDrivers) SDL_GetNumRenderDrivers;
    decltype(&::SDL_GetRenderDriverInfo) SDL_GetRenderDriverInfo;
    decltype(&::SDL_CreateRenderer) SDL_CreateRenderer;
    decltype(&::SDL_DestroyRenderer) SDL_DestroyRenderer;
    decltype(&::SDL_GetRendererInfo) SDL_GetRendererInfo;
    decltype(&::SDL_SetRenderDrawColor) SDL_SetRenderDrawColor;
    decltype(&::SDL_RenderClear) SDL_RenderClear;
    decltype(&::SDL_RenderFillRect) SDL_RenderFillRect;
    decltype(&::SDL_RenderDrawLine) SDL_RenderDrawLine;
    decltype(&::SDL_RenderPresent) SDL_RenderPresent;
    decltype(&::SDL_PollEvent) SDL_PollEvent;
    decltype(&::SDL_GetError) SDL_GetError;
    decltype(&::SDL_StartTextInput) SDL_StartTextInput;
    decltype(&::SDL_SetClipboardText) SDL_SetClipboardText;
    decltype(&::SDL_GetClipboardText) SDL_GetClipboardText;
    decltype(&::SDL_free) SDL_free;
    decltype(&::SDL_GL_SetAttribute) SDL_GL_SetAttribute;
    decltype(&::SDL_GL_CreateContext) SDL_GL_CreateContext;
    decltype(&::SDL_GL_DeleteContext) SDL_GL_DeleteContext;
    decltype(&::SDL_GL_SwapWindow) SDL_GL_SwapWindow;
    SDL_Window* window;
    SDL_GLContext glContext;
    SDL_Renderer* renderer;
    bool videoInitialised;
    // Ctrl state and undelivered text of the event translation.
    bool leftCtrl, rightCtrl, ctrlActive;
    std::string pendingText;
    // SDL events taken in SDL's current poll cycle, and SDL events and typed
    // bytes delivered in the current pass.
    int cycleEvents, passEvents;
};

// SDL reports "no event" at the end of each poll cycle, the mark where its
// last pump of the window's messages stopped; its Windows pump stops after a
// few messages newer than itself, which under Wine is most input. So a pass
// begins a new cycle whenever the last one gave anything, up to this many SDL
// events and typed bytes: input that never stops (a mouse flood, held keys)
// still lets the pass end and the frame be drawn, and a pass stays well
// within the input queue. The bytes of a text event already taken still go
// out in the same pass, so a pass may deliver up to 31 more than this.
constexpr int SdlPassEventLimit = 256;

extern SdlApi sdlApi;

// Loads the library (beside the executable first, then by plain file name) and
// looks up rows 1 to 20; with withGlContext also the four SDL_GL rows. False
// with the message and fault 14 set and everything released.
bool bindSdlLibrary(bool withGlContext);
// SDL's description of its last failure; "Unknown SDL2 error" when it gives none.
std::string getSdlErrorText();
// Context, renderer, window, video subsystem, library: each only when set.
void releaseSdlResources();
// The failure of an open after the library was loaded: message, fault 14, teardown.
bool failSdlOpen(const std::string& message);
// The last step before an open succeeds: a fresh Ctrl state and text input on.
void startSdlTextInput();
