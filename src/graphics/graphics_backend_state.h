// The backend state shared by every deliverable: the backend message and name,
// the window size, the declared opcodes, the sticky fault and the command list.
#pragma once

#include "graphics/graphics_commands.h"

#include <cstdint>
#include <string>
#include <vector>

struct GraphicsBackendState {
    std::string message;
    std::string backendName;
    int32_t height;
    int32_t width;
    int32_t opened;
    uint8_t declared[10]; // entry n is 1 when opcode n may be queued
    int32_t fault;
    int32_t commandCount;
    GraphicsCommand* commands; // GraphicsCommandCapacity records, allocated once for the run
    // Software backend only: the frame being drawn, width x height words 0xAARRGGBB, top row first.
    std::vector<uint32_t> framebuffer;
};

extern GraphicsBackendState graphics;

// The first steps of every openBackend, in order: reset, size 16 to 4096 (fault 12),
// name trimmed and upper-cased equal to ownName (fault 13), graphics microcode
// (fault 10 or 11); then width, height and backendName are stored.
bool beginBackendOpen(const std::string& name, const std::string& microcodePath, int32_t width,
                      int32_t height, const char* ownName);
// True when every queued command's opcode lies in 1 to `highest`; otherwise sets
// fault 19, so that a frame with an opcode the backend cannot draw draws nothing.
bool frameOpcodesUpTo(int32_t highest);
