/* A Windows stand-in for SDL2-32.dll that only has to be loaded and looked
   into: it exports every name of the programs' binding list, each one line
   STUB(name) here, and the Windows build makes one copy without each of them.
   A copy is built without one name by a compile definition that renames its
   function (SDL_GL_SetAttribute=omitted_SDL_GL_SetAttribute), so no export
   has that name. Every function answers 0, so a program that accepts the
   library fails at its window with "Unknown SDL2 error".

   The first call into the library writes stub-sdl-environment.txt beside it:
   SDL_RENDER_BATCHING as the process block (GetEnvironmentVariableA) and the C
   runtime (getenv) hold it then, which is what SDL would read, one line each,
   "unset" where there is none. */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static HMODULE stubModule;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) stubModule = instance;
    return TRUE;
}

static void reportEnvironment(void) {
    static int reported;
    if (reported) return;
    reported = 1;
    char path[MAX_PATH + 32];
    const DWORD length = GetModuleFileNameA(stubModule, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    char* slash = strrchr(path, '\\');
    strcpy(slash ? slash + 1 : path, "stub-sdl-environment.txt");
    FILE* file = fopen(path, "wb");
    if (!file) return;
    char block[256];
    SetLastError(0);
    const DWORD size = GetEnvironmentVariableA("SDL_RENDER_BATCHING", block, sizeof block);
    const char* runtime = getenv("SDL_RENDER_BATCHING");
    fprintf(file, "GetEnvironmentVariableA %s\n",
            size == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND ? "unset"
            : size < sizeof block                                 ? block
                                                                  : "too long");
    fprintf(file, "getenv %s\n", runtime ? runtime : "unset");
    fclose(file);
}

#define STUB(name)                                                                                 \
    __declspec(dllexport) int name(void) {                                                         \
        reportEnvironment();                                                                       \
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
STUB(SDL_RenderDrawLine)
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
STUB(SDL_GL_SwapWindow)
