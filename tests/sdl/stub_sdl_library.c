/* A Windows stand-in for SDL2-32.dll that only has to be loaded and looked
   into: it exports the names the programs look up, but for the ones left out
   (STUB_SDL_OMIT_*). Every function answers 0, so a program that accepts the
   library fails at its window with "Unknown SDL2 error". The Wine tests put it
   beside a program to see the binding refuse an incomplete library. */
#define STUB(name)                                                                                 \
    __declspec(dllexport) int name(void) {                                                         \
        return 0;                                                                                  \
    }

STUB(SDL_InitSubSystem)
STUB(SDL_QuitSubSystem)
STUB(SDL_CreateWindow)
STUB(SDL_DestroyWindow)
STUB(SDL_GetNumRenderDrivers)
STUB(SDL_GetRenderDriverInfo)
STUB(SDL_CreateRenderer)
STUB(SDL_DestroyRenderer)
STUB(SDL_GetRendererInfo)
STUB(SDL_SetRenderDrawColor)
STUB(SDL_RenderClear)
STUB(SDL_RenderFillRect)
#ifndef STUB_SDL_OMIT_DRAW_LINE
STUB(SDL_RenderDrawLine)
#endif
STUB(SDL_RenderPresent)
STUB(SDL_PollEvent)
STUB(SDL_GetError)
STUB(SDL_StartTextInput)
STUB(SDL_SetClipboardText)
STUB(SDL_GetClipboardText)
STUB(SDL_free)
STUB(SDL_GL_SetAttribute)
STUB(SDL_GL_CreateContext)
STUB(SDL_GL_DeleteContext)
#ifndef STUB_SDL_OMIT_GL_SWAP
STUB(SDL_GL_SwapWindow)
#endif
