// The Software deliverable's presentation backend: frames are drawn into
// graphics.framebuffer and copied to the framebuffer window at PRESENT.
#pragma once

#include "graphics/presentation_backend.h"

constexpr const char* SoftwareBackendName = "SOFTWARE";
constexpr const char* SoftwareWindowTitle = "Quorvex / Software";
