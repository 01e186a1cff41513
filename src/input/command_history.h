// The most recent submitted command lines, recalled with the history keys.
#pragma once

#include <cstdint>
#include <string>

constexpr int CommandHistoryCapacity = 64;

struct CommandHistory {
    std::string entries[CommandHistoryCapacity];
    int32_t count;
    int32_t cursor;
};

extern CommandHistory commandHistory;

void pushCommandHistory(const std::string& line);
// HISTORY_UP (older) or HISTORY_DOWN (newer) into the command line; false when it does not apply.
bool recallCommandHistory(bool older);
