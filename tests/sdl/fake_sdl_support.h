// The fake SDL library seen from the tests: which variant sits beside the test
// program as SDL2-32.dll, what the calls answer and which calls were made.
#pragma once

#include "fake_sdl.h"
#include "unit/core/test_files.h"

#include <string>
#include <vector>

// Every answer back to success, the logs and the event queue emptied.
void resetFakeSdl();
// Puts the fake library built as `variant` beside the test program under the
// name the binding loads first; "" leaves none there.
void installFakeSdl(const std::string& variant);
// The same on the library search path, the binding's second try; "" removes it.
// False when the test program was not started with that folder on the path.
bool installFakeSdlOnSearchPath(const std::string& variant);
std::vector<std::string> fakeSdlCalls();
void clearFakeSdlCalls();
void queueFakeSdlEvent(const SDL_Event& event);
