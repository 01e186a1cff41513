/*
 * Owns the fakeSdl record that the fake libraries write to and the tests read, and decides which
 * fake library a load will find. Tests reset the record, place a symbolic link to a variant, run
 * the backend and then read the log.
 */
#include "fake_sdl_support.h"

#include "platform/platform_services.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern "C" {
FakeSdl fakeSdl;

// Calls after the 512th are dropped, and a longer text is cut to 127 characters.
void fakeSdlRecord(const char* format, ...) {
    if (fakeSdl.callCount >= FAKE_SDL_MAX_CALLS) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(fakeSdl.calls[fakeSdl.callCount++], FAKE_SDL_CALL_SIZE, format, args);
    va_end(args);
}
}

namespace {
void placeLink(const std::string& folder, const std::string& variant) {
    const std::filesystem::path link = std::filesystem::path(folder) / "SDL2-32.dll";
    std::error_code ignored;
    // A link that is not there is no error. Removal must come first because create_symlink throws
    // if the name is taken.
    std::filesystem::remove(link, ignored);
    if (variant.empty()) return;
    std::filesystem::create_symlink(std::string(FAKE_SDL_DIR) + "/" + variant + "/SDL2-32.dll",
                                    link);
}
} // namespace

void resetFakeSdl() {
    // The load counts outlive a reset, since comparing them tells whether a library is still
    // loaded.
    const int loads = fakeSdl.loads, unloads = fakeSdl.unloads;
    std::memset(&fakeSdl, 0, sizeof(fakeSdl));
    fakeSdl.loads = loads;
    fakeSdl.unloads = unloads;
    std::strcpy(fakeSdl.errorText, "fake failure");
}

void installFakeSdl(const std::string& variant) {
    placeLink(platformExecutableDirectory(), variant);
}

bool installFakeSdlOnSearchPath(const std::string& variant) {
    const char* path = std::getenv("LD_LIBRARY_PATH");
    // The variable must equal the folder exactly; a longer list of folders also gives false.
    if (!path || std::string(path) != FAKE_SDL_SEARCH_DIR) return false;
    placeLink(FAKE_SDL_SEARCH_DIR, variant);
    return true;
}

std::vector<std::string> fakeSdlCalls() {
    return std::vector<std::string>(fakeSdl.calls, fakeSdl.calls + fakeSdl.callCount);
}

void clearFakeSdlCalls() {
    fakeSdl.callCount = 0;
}

void queueFakeSdlEvent(const SDL_Event& event) {
    // Once every queued event was taken the queue starts from its front again.
    if (fakeSdl.eventNext >= fakeSdl.eventCount) fakeSdl.eventNext = fakeSdl.eventCount = 0;
    // Events beyond 64 are dropped.
    if (fakeSdl.eventCount < FAKE_SDL_MAX_EVENTS) fakeSdl.events[fakeSdl.eventCount++] = event;
}
