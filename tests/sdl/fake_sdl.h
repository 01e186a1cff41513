/* The state behind the fake SDL2 libraries and the fake OpenGL: what each
   call answers, and the log of the calls made. It lives in the test program;
   the fake libraries reach it by name once they are loaded. */
#ifndef QUORVEX_FAKE_SDL_H
#define QUORVEX_FAKE_SDL_H

#include <SDL_events.h>
#include <SDL_render.h>

#ifdef __cplusplus
extern "C" {
#endif

#define FAKE_SDL_MAX_CALLS 512
#define FAKE_SDL_CALL_SIZE 128
#define FAKE_SDL_MAX_EVENTS 64
#define FAKE_SDL_MAX_DRIVERS 8
#define FAKE_SDL_CLIPBOARD_SIZE 65536

struct FakeSdlDriver {
    const char* name; /* may be null */
    int result;       /* of SDL_GetRenderDriverInfo */
};

struct FakeSdl {
    /* Answers. A default (zeroed) state makes every call succeed but the
       driver list, which is empty. */
    int initResult;
    int attributeResult;
    int failWindow, failContext, failRenderer;
    int errorIsNull;
    char errorText[128];
    int driverCount;
    struct FakeSdlDriver drivers[FAKE_SDL_MAX_DRIVERS];
    int rendererInfoResult;
    const char* rendererName;
    Uint32 rendererFlags;
    int drawColorResult, clearResult, fillResult, lineResult;
    int setClipboardResult;
    int clipboardReadFails;
    char clipboard[FAKE_SDL_CLIPBOARD_SIZE];
    SDL_Event events[FAKE_SDL_MAX_EVENTS];
    int eventCount, eventNext;
    /* As SDL's poll cycles: after this many events one poll reports none
       (0: the whole queue is one cycle). Endless: the queue starts over until
       this many events were taken in all (0: it does not), so that a reader
       that never stops still ends, and a test can tell. */
    int cycleLength;
    int endless;
    int cycleTaken;
    /* What happened. SDL_PollEvent is counted, not logged. */
    char calls[FAKE_SDL_MAX_CALLS][FAKE_SDL_CALL_SIZE];
    int callCount;
    int pollCount;
    int eventsTaken;
    int loads, unloads;
    /* SDL_RENDER_BATCHING as the environment gave it when video started; "-" for unset. */
    char batchingAtInit[16];
    const char* loadedVariant;
};

extern struct FakeSdl fakeSdl;

/* Appends one call, printf style, to fakeSdl.calls. */
void fakeSdlRecord(const char* format, ...);

#ifdef __cplusplus
}
#endif

#endif
