// The few operating-system services that the portable modules need. One Win32
// implementation serves the deliverables; a POSIX one serves native test builds.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct LocalDateTime {
    int year, month, day, hour, minute, second;
};

struct ListedFile {
    std::string name; // the file name alone, without its directory
    bool isDirectory;
    bool isHidden;
    bool isSystem;
    bool isReadOnly;
    double writeTime; // seconds from the platform's own origin; only their order counts
};

// Paths are UTF-8 byte strings throughout, so a folder may have any name that
// the system allows; one the system gives that UTF-8 cannot carry counts as
// unknown.

// Executable's directory without a trailing separator (a drive root keeps it); "" when unknown.
std::string platformExecutableDirectory();
// "" when unknown.
std::string platformWorkingDirectory();
// The arguments the process was started with, argument 0 first. On Windows
// they are read from the process's own UTF-16 command line, as argv holds them
// only in the code page's characters.
std::vector<std::string> platformCommandLineArguments(int argc, char** argv);

// Seconds from an arbitrary origin, sub-millisecond resolution; only differences mean anything.
double platformSecondsCounter();
LocalDateTime platformLocalDateTime();
void platformSleepMilliseconds(int milliseconds);

// Opens a file as std::fopen does; nullptr when it cannot.
std::FILE* platformOpenFile(const std::string& path, const char* mode);
bool platformIsRegularFile(const std::string& path);
bool platformMakeDirectory(const std::string& path);
// Entries matching a wildcard pattern such as "dir/*.json", in the order the
// system lists them. False when the listing broke off: `files` then holds only
// what was read before. A folder that does not exist is listed whole, empty.
bool platformListFiles(const std::string& pattern, std::vector<ListedFile>& files);
// Read-only files follow the Windows rule everywhere: they can be renamed and
// linked, but neither written, deleted nor replaced.
bool platformDeleteFile(const std::string& path);
bool platformSetReadOnly(const std::string& path, bool readOnly);
// Fails when the destination exists.
bool platformRenameFile(const std::string& from, const std::string& to);
// Replaces the destination in one atomic step, written through to disk.
bool platformReplaceFile(const std::string& from, const std::string& to);
// A new name for an existing file's contents: a hard link, else a copy that is
// written and flushed under `to` + ".tmp" and then renamed, so `to` never names
// a partial copy. Fails when `to` exists.
bool platformLinkOrCopyFile(const std::string& from, const std::string& to);
// Writes the bytes to a new or truncated file and flushes them to the disk:
// 1 done, 0 opened but not all written, -1 the file could not be opened.
int platformWriteFileDurably(const std::string& path, const std::string& bytes);

// The console window that the process had at entry: returns false when there is none.
bool platformHasConsoleWindow();
// Detaches the process from its console: 1 on success, 0 on failure.
int platformFreeConsole();

// Gives the variable this value for the process and every library it loads,
// unless it already has one (an empty value counts): a user's setting stays.
void platformSetEnvironmentDefault(const std::string& name, const std::string& value);
