// Loading a dynamic library by file name, finding its functions by name and
// unloading it again. Win32 for the deliverables, dlopen for native tests.
#pragma once

#include <string>

using PlatformLibrary = void*;
// The generic function type: cast to the real type before calling.
using PlatformFunction = void (*)();

// Null when the file cannot be loaded (missing, or built for another architecture).
PlatformLibrary platformLoadLibrary(const std::string& fileName);
// Null when the library exports no function of that name.
PlatformFunction platformFindLibraryFunction(PlatformLibrary library, const char* name);
void platformUnloadLibrary(PlatformLibrary library);
