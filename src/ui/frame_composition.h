// One complete frame of the window, composed from the game record and presented.
#pragma once

#include <cstdint>
#include <string>

// Queues the whole frame, then presents it; the one place where a frame starts.
void drawGameFrame();
// Queues the whole frame (everything but PRESENT) for the seconds-counter
// reading `now`, which decides the caret blink.
void composeGameFrame(double now);
// The caret shows during the first half of every second of the counter.
bool isCaretBlinkOn(double now);
// "TIME ddddd:hh:mm:ss.mmm TURNS n" for a play clock in milliseconds.
std::string formatStatusLine(uint64_t milliseconds, uint64_t turns);

constexpr uint32_t FrameClearColor = 0xFF101510u;
constexpr uint32_t SelectionHighlightColor = 0xFF355A9Eu;
