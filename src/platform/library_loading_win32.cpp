#include "platform/library_loading.h"

#include <windows.h>

PlatformLibrary platformLoadLibrary(const std::string& fileName) {
    return reinterpret_cast<PlatformLibrary>(LoadLibraryA(fileName.c_str()));
}

PlatformFunction platformFindLibraryFunction(PlatformLibrary library, const char* name) {
    return reinterpret_cast<PlatformFunction>(
        GetProcAddress(reinterpret_cast<HMODULE>(library), name));
}

void platformUnloadLibrary(PlatformLibrary library) {
    FreeLibrary(reinterpret_cast<HMODULE>(library));
}
