// Controls of the memory-only screen that stands in for the window in native
// builds: tests set how the next screen reports itself and read what it showed.
#pragma once

#include "platform/framebuffer_window.h"

#include <cstdint>
#include <string>
#include <vector>

struct HeadlessScreenSetup {
    bool failOpen;          // the next open fails
    bool pixelsUnavailable; // the pixel pointer is null
    int32_t pitch;          // 0: width x 4
    int32_t reportedWidth;  // 0: the real size
    int32_t reportedHeight; // 0: the real size
    int32_t bitsPerPixel;   // 0: 32
    int32_t bytesPerPixel;  // 0: 4
};

// Applies to the next openFramebufferScreen; a default setup describes a sound screen.
void setHeadlessScreenSetup(const HeadlessScreenSetup& setup);
bool isHeadlessScreenOpen();
std::string getHeadlessTitle();
// Every unlock shows the screen; when recording, each shown screen is kept,
// its rows packed to width x 4 bytes.
void recordHeadlessFrames(bool on);
const std::vector<std::vector<uint32_t>>& getHeadlessShownFrames();
int32_t getHeadlessShowCount();
