/*
 * Win32 library loading: the name is widened, its slashes become backslashes, and the resulting
 * module handle passes through the other two calls as an opaque pointer.
 */
#include "platform/library_loading.h"

#include "platform/wide_path.h"

#include <windows.h>

PlatformLibrary platformLoadLibrary(const std::string& fileName) {
    std::wstring wide;
    // A name that widePath refuses gives null, like a failed load.
    if (!widePath(fileName, wide)) return nullptr;
    // The loader takes a path only with backslashes.
    for (wchar_t& c : wide)
        if (c == L'/') c = L'\\';
    return reinterpret_cast<PlatformLibrary>(LoadLibraryW(wide.c_str()));
}

PlatformFunction platformFindLibraryFunction(PlatformLibrary library, const char* name) {
    return reinterpret_cast<PlatformFunction>(
        GetProcAddress(reinterpret_cast<HMODULE>(library), name));
}

void platformUnloadLibrary(PlatformLibrary library) {
    FreeLibrary(reinterpret_cast<HMODULE>(library));
}
