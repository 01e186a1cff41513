#include "platform/library_loading.h"

#include <dlfcn.h>

PlatformLibrary platformLoadLibrary(const std::string& fileName) {
    // A name without a slash is looked up on the library search path, as on Windows.
    return dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
}

PlatformFunction platformFindLibraryFunction(PlatformLibrary library, const char* name) {
    return reinterpret_cast<PlatformFunction>(dlsym(library, name));
}

void platformUnloadLibrary(PlatformLibrary library) {
    dlclose(library);
}
