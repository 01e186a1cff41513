/* A stand-in for SDL2-32.dll: the SDL functions the programs look up, built
   in variants that leave chosen ones out (FAKE_SDL_OMIT_*). Each call is
   logged and answered from the test program's fakeSdl record. */
#include "fake_sdl.h"

#include <SDL_clipboard.h>
#include <SDL_error.h>
#include <SDL_keyboard.h>
#include <SDL_stdinc.h>
#include <SDL_video.h>

#include <stdlib.h>
#include <string.h>

/* Only the addresses of these bytes matter. They stand in for the window and renderer handles, so
   a call that gets a handle back can compare it and log "window", "renderer" or, for anything
   else, "?". */
static char windowTag, rendererTag;

/* Runs while the dynamic loader brings the library in, before any of its functions can be looked
   up, so a load is counted even when no SDL call follows. The variant name is a string inside this
   library, so loadedVariant may be read only while the library stays loaded. */
__attribute__((constructor)) static void loaded(void) {
    ++fakeSdl.loads;
    fakeSdl.loadedVariant = FAKE_SDL_VARIANT;
}

/* Runs when the library is really unloaded, not merely when one of several handles is closed.
   Tests compare this count with loads. */
__attribute__((destructor)) static void unloaded(void) {
    ++fakeSdl.unloads;
}

int SDL_InitSubSystem(Uint32 flags) {
    fakeSdlRecord("SDL_InitSubSystem(%u)", (unsigned)flags);
    const char* batching = getenv("SDL_RENDER_BATCHING");
    /* Copies at most 15 bytes. The sixteenth is not written here and keeps the zero from
       resetFakeSdl, which ends a longer value. */
    strncpy(fakeSdl.batchingAtInit, batching ? batching : "-", sizeof(fakeSdl.batchingAtInit) - 1);
    return fakeSdl.initResult;
}

void SDL_QuitSubSystem(Uint32 flags) {
    fakeSdlRecord("SDL_QuitSubSystem(%u)", (unsigned)flags);
}

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    fakeSdlRecord("SDL_CreateWindow(%s,%d,%d,%d,%d,%u)", title, x, y, w, h, (unsigned)flags);
    return fakeSdl.failWindow ? NULL : (SDL_Window*)&windowTag;
}

void SDL_DestroyWindow(SDL_Window* window) {
    fakeSdlRecord("SDL_DestroyWindow(%s)", window == (SDL_Window*)&windowTag ? "window" : "?");
}

int SDL_GetNumRenderDrivers(void) {
    fakeSdlRecord("SDL_GetNumRenderDrivers()");
    return fakeSdl.driverCount;
}

int SDL_GetRenderDriverInfo(int index, SDL_RendererInfo* info) {
    fakeSdlRecord("SDL_GetRenderDriverInfo(%d)", index);
    /* The bound is the size of the array, not driverCount. With a driverCount of 2, index 5 is
       still answered from its entry, which after a reset means a null name and result 0. */
    if (index < 0 || index >= FAKE_SDL_MAX_DRIVERS) return -1;
    /* A failed query may leave a name behind; the caller must not use it. */
    info->name = fakeSdl.drivers[index].name;
    return fakeSdl.drivers[index].result;
}

SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags) {
    fakeSdlRecord("SDL_CreateRenderer(%s,%d,%u)",
                  window == (SDL_Window*)&windowTag ? "window" : "?", index, (unsigned)flags);
    return fakeSdl.failRenderer ? NULL : (SDL_Renderer*)&rendererTag;
}

void SDL_DestroyRenderer(SDL_Renderer* renderer) {
    fakeSdlRecord("SDL_DestroyRenderer(%s)",
                  renderer == (SDL_Renderer*)&rendererTag ? "renderer" : "?");
}

int SDL_GetRendererInfo(SDL_Renderer* renderer, SDL_RendererInfo* info) {
    (void)renderer;
    fakeSdlRecord("SDL_GetRendererInfo()");
    /* Name and flags are filled in whatever the result says; the other fields of info are left as
       the caller had them. */
    info->name = fakeSdl.rendererName;
    info->flags = fakeSdl.rendererFlags;
    return fakeSdl.rendererInfoResult;
}

int SDL_SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    (void)renderer;
    fakeSdlRecord("SDL_SetRenderDrawColor(%u,%u,%u,%u)", r, g, b, a);
    return fakeSdl.drawColorResult;
}

int SDL_RenderClear(SDL_Renderer* renderer) {
    (void)renderer;
    fakeSdlRecord("SDL_RenderClear()");
    return fakeSdl.clearResult;
}

int SDL_RenderFillRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
    (void)renderer;
    fakeSdlRecord("SDL_RenderFillRect(%d,%d,%d,%d)", rect->x, rect->y, rect->w, rect->h);
    return fakeSdl.fillResult;
}

#ifndef FAKE_SDL_OMIT_DRAW_LINE
int SDL_RenderDrawLine(SDL_Renderer* renderer, int x1, int y1, int x2, int y2) {
    (void)renderer;
    fakeSdlRecord("SDL_RenderDrawLine(%d,%d,%d,%d)", x1, y1, x2, y2);
    return fakeSdl.lineResult;
}
#endif

void SDL_RenderPresent(SDL_Renderer* renderer) {
    (void)renderer;
    fakeSdlRecord("SDL_RenderPresent()");
}

int SDL_PollEvent(SDL_Event* event) {
    ++fakeSdl.pollCount;
    /* The endless limit is looked at only when the queue has run out, so the total can pass it.
       With 2 events and endless 5, the queue restarts after 2 and after 4 events and stops after
       6. */
    if (fakeSdl.eventNext >= fakeSdl.eventCount && fakeSdl.eventsTaken < fakeSdl.endless)
        fakeSdl.eventNext = 0;
    if (fakeSdl.eventNext >= fakeSdl.eventCount ||
        (fakeSdl.cycleLength > 0 && fakeSdl.cycleTaken == fakeSdl.cycleLength)) {
        /* Ending a cycle takes no event, so the next poll goes on where the queue stood. Three
           events with a cycleLength of 2 answer 1, 1, 0, 1, 0. */
        fakeSdl.cycleTaken = 0;
        return 0;
    }
    *event = fakeSdl.events[fakeSdl.eventNext++];
    ++fakeSdl.cycleTaken;
    ++fakeSdl.eventsTaken;
    return 1;
}

const char* SDL_GetError(void) {
    fakeSdlRecord("SDL_GetError()");
    return fakeSdl.errorIsNull ? NULL : fakeSdl.errorText;
}

void SDL_StartTextInput(void) {
    fakeSdlRecord("SDL_StartTextInput()");
}

#ifndef FAKE_SDL_OMIT_CLIPBOARD
int SDL_SetClipboardText(const char* text) {
    fakeSdlRecord("SDL_SetClipboardText()");
    /* A refused write leaves the old clipboard text in place. */
    if (fakeSdl.setClipboardResult == 0) {
        strncpy(fakeSdl.clipboard, text, FAKE_SDL_CLIPBOARD_SIZE - 1);
        /* strncpy adds no terminator when the text has 65535 bytes or more, so the last byte is
           set by hand. */
        fakeSdl.clipboard[FAKE_SDL_CLIPBOARD_SIZE - 1] = '\0';
    }
    return fakeSdl.setClipboardResult;
}

char* SDL_GetClipboardText(void) {
    fakeSdlRecord("SDL_GetClipboardText()");
    if (fakeSdl.clipboardReadFails) return NULL;
    /* The caller owns this copy and has to hand it to SDL_free, which passes it to free; the
       allocation must therefore come from malloc. */
    char* copy = malloc(strlen(fakeSdl.clipboard) + 1);
    strcpy(copy, fakeSdl.clipboard);
    return copy;
}

#ifndef FAKE_SDL_OMIT_FREE
/* Nested in the clipboard guard, so a variant without the clipboard functions lacks this one too. */
void SDL_free(void* memory) {
    fakeSdlRecord("SDL_free()");
    free(memory);
}
#endif
#endif

#ifndef FAKE_SDL_OMIT_GL
static char contextTag;

int SDL_GL_SetAttribute(SDL_GLattr attribute, int value) {
    fakeSdlRecord("SDL_GL_SetAttribute(%d,%d)", (int)attribute, value);
    return fakeSdl.attributeResult;
}

SDL_GLContext SDL_GL_CreateContext(SDL_Window* window) {
    fakeSdlRecord("SDL_GL_CreateContext(%s)", window == (SDL_Window*)&windowTag ? "window" : "?");
    return fakeSdl.failContext ? NULL : (SDL_GLContext)&contextTag;
}

void SDL_GL_DeleteContext(SDL_GLContext context) {
    fakeSdlRecord("SDL_GL_DeleteContext(%s)",
                  context == (SDL_GLContext)&contextTag ? "context" : "?");
}

#ifndef FAKE_SDL_OMIT_GL_SWAP
/* Nested in the OpenGL guard: FAKE_SDL_OMIT_GL drops it with the rest, while FAKE_SDL_OMIT_GL_SWAP
   drops it alone. */
void SDL_GL_SwapWindow(SDL_Window* window) {
    fakeSdlRecord("SDL_GL_SwapWindow(%s)", window == (SDL_Window*)&windowTag ? "window" : "?");
}
#endif
#endif
