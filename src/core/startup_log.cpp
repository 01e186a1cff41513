/*
 * Appends time-stamped lines to a log file whose path is shared through startupLogPath.
 * openStartupLog has to come first, because messages are dropped while that path is empty.
 * logConsoleAtEntry then records whether a console window was there and what freeing it returned.
 */
#include "core/startup_log.h"

#include "platform/platform_services.h"

#include <cstdio>

std::string startupLogPath;

void appendStartupLog(const std::string& message) {
    if (startupLogPath.empty()) return;
    // Opened and closed per line so a later crash loses nothing already written.
    std::FILE* file = platformOpenFile(startupLogPath, "ab");
    // A log that cannot be opened loses the line silently, so callers carry on regardless.
    if (!file) return;
    const LocalDateTime now = platformLocalDateTime();
    char stamp[64];
    int length = std::snprintf(stamp, sizeof(stamp), "%02d-%02d-%04d %02d:%02d:%02d ", now.month,
                               now.day, now.year, now.hour, now.minute, now.second);
    if (length > 0) std::fwrite(stamp, 1, static_cast<size_t>(length), file);
    std::fwrite(message.data(), 1, message.size(), file);
    std::fwrite("\r\n", 1, 2, file);
    std::fclose(file);
}

void openStartupLog() {
    const std::string exeDir = platformExecutableDirectory();
    // The working directory stands in when the executable's directory is unknown.
    const std::string dir = exeDir.empty() ? platformWorkingDirectory() : exeDir;
    startupLogPath = dir + "/Quorvex-Startup.log";
    // Opening for append tests that the file can be written and leaves earlier content alone. On
    // failure the bare file name is used, relative to the working directory.
    std::FILE* probe = platformOpenFile(startupLogPath, "ab");
    if (probe)
        std::fclose(probe);
    else
        startupLogPath = "Quorvex-Startup.log";
    appendStartupLog("---- Quorvex v1 r47 startup ----");
    appendStartupLog("cwd=" + platformWorkingDirectory());
    appendStartupLog("exeDir=" + exeDir);
}

void logConsoleAtEntry() {
    if (!platformHasConsoleWindow()) {
        appendStartupLog("Windows console at entry=none");
        return;
    }
    const int detached = platformFreeConsole();
    appendStartupLog("Windows console at entry=attached; detached=" + std::to_string(detached));
}
