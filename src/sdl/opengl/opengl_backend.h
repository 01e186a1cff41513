// The OpenGL program's presentation backend: an SDL window with an OpenGL
// context, and each frame's command list replayed in fixed-function OpenGL 1.1.
#pragma once

#include "graphics/presentation_backend.h"

#include <cstdint>

constexpr const char* OpenGlBackendName = "OPENGL";
constexpr const char* OpenGlWindowTitle = "Quorvex / OpenGL";

// The current OpenGL colour from a 0xAARRGGBB word.
void setGlColor(int32_t color);
