// Win32 services for the deliverables. Paths are byte strings, so the ANSI
// entry points are used throughout, matching the C runtime's fopen.
#include "platform/platform_services.h"

#include <windows.h>

#include <cstdlib>

namespace {
bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

bool exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

double secondsOf(const FILETIME& time) {
    const ULONGLONG ticks =
        (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<double>(ticks) * 1e-7;
}

bool flushFile(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool ok = FlushFileBuffers(file) != 0;
    return CloseHandle(file) != 0 && ok;
}

// Copies under a scratch name and renames the flushed copy into place, so a copy
// cut short never carries the final name. A copy keeps the source's attributes,
// so the copy is flushed before a read-only attribute is put back on it.
bool copyFileThroughScratch(const std::string& from, const std::string& to) {
    const std::string scratch = to + ".tmp";
    SetFileAttributesA(scratch.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(scratch.c_str());
    if (!CopyFileA(from.c_str(), scratch.c_str(), TRUE)) return false;
    const DWORD attributes = GetFileAttributesA(scratch.c_str());
    const bool readOnly =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (readOnly) SetFileAttributesA(scratch.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    bool ok = flushFile(scratch);
    if (readOnly) SetFileAttributesA(scratch.c_str(), attributes);
    ok = ok && MoveFileExA(scratch.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok) {
        SetFileAttributesA(scratch.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(scratch.c_str());
    }
    return ok;
}
} // namespace

std::string platformExecutableDirectory() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        DWORD length = GetModuleFileNameA(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (length == 0) return "";
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        if (path.size() >= 32768) return "";
        path.resize(path.size() * 2);
    }
    size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos) return "";
    // A drive root keeps its separator ("C:\"), any other directory loses it.
    if (slash == 2 && path[1] == ':') return path.substr(0, 3);
    if (slash == 0) return path.substr(0, 1);
    while (slash > 0 && isSeparator(path[slash - 1]))
        --slash;
    return path.substr(0, slash);
}

std::string platformWorkingDirectory() {
    DWORD needed = GetCurrentDirectoryA(0, nullptr);
    if (needed == 0) return "";
    std::string path(needed, '\0');
    DWORD length = GetCurrentDirectoryA(needed, &path[0]);
    if (length == 0 || length >= needed) return "";
    path.resize(length);
    return path;
}

double platformSecondsCounter() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        if (!QueryPerformanceFrequency(&f)) f.QuadPart = 0;
        return f;
    }();
    LARGE_INTEGER count;
    if (frequency.QuadPart > 0 && QueryPerformanceCounter(&count))
        return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
    return static_cast<double>(GetTickCount()) * 0.001;
}

LocalDateTime platformLocalDateTime() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return LocalDateTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

void platformSleepMilliseconds(int milliseconds) {
    if (milliseconds > 0) Sleep(static_cast<DWORD>(milliseconds));
}

bool platformIsRegularFile(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool platformMakeDirectory(const std::string& path) {
    return CreateDirectoryA(path.c_str(), nullptr) != 0;
}

bool platformListFiles(const std::string& pattern, std::vector<ListedFile>& files) {
    files.clear();
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        // No match, or no such folder: nothing there. Anything else is a folder not read.
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES ||
               error == ERROR_PATH_NOT_FOUND;
    }
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        const DWORD a = found.dwFileAttributes;
        ListedFile file;
        file.name = name;
        file.isDirectory = (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
        file.isHidden = (a & FILE_ATTRIBUTE_HIDDEN) != 0;
        file.isSystem = (a & FILE_ATTRIBUTE_SYSTEM) != 0;
        file.isReadOnly = (a & FILE_ATTRIBUTE_READONLY) != 0;
        file.writeTime = secondsOf(found.ftLastWriteTime);
        files.push_back(file);
    } while (FindNextFileA(search, &found));
    // Only the end of the entries stops the search normally; any other error breaks it off.
    const bool whole = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(search);
    return whole;
}

bool platformDeleteFile(const std::string& path) {
    return DeleteFileA(path.c_str()) != 0;
}

bool platformSetReadOnly(const std::string& path, bool readOnly) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    DWORD wanted =
        readOnly ? (attributes | FILE_ATTRIBUTE_READONLY) : (attributes & ~FILE_ATTRIBUTE_READONLY);
    if (wanted == 0) wanted = FILE_ATTRIBUTE_NORMAL;
    return SetFileAttributesA(path.c_str(), wanted) != 0;
}

bool platformRenameFile(const std::string& from, const std::string& to) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the destination exists.
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

bool platformReplaceFile(const std::string& from, const std::string& to) {
    return MoveFileExA(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool platformLinkOrCopyFile(const std::string& from, const std::string& to) {
    if (!platformIsRegularFile(from) || exists(to)) return false;
    if (CreateHardLinkA(to.c_str(), from.c_str(), nullptr)) return true;
    return copyFileThroughScratch(from, to);
}

int platformWriteFileDurably(const std::string& path, const std::string& bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return -1;
    bool ok = true;
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (ok && left > 0) {
        DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!WriteFile(file, data, chunk, &written, nullptr) || written == 0)
            ok = false;
        else {
            data += written;
            left -= written;
        }
    }
    if (ok && !FlushFileBuffers(file)) ok = false;
    if (!CloseHandle(file)) ok = false;
    return ok ? 1 : 0;
}

bool platformHasConsoleWindow() {
    return GetConsoleWindow() != nullptr;
}

int platformFreeConsole() {
    return FreeConsole() ? 1 : 0;
}

void platformSetEnvironmentDefault(const std::string& name, const std::string& value) {
    // A library may read the process block or the C runtime's copy of it, so
    // the value is looked for in both and written to both.
    if (GetEnvironmentVariableA(name.c_str(), nullptr, 0) != 0 || std::getenv(name.c_str())) return;
    SetEnvironmentVariableA(name.c_str(), value.c_str());
    _putenv((name + "=" + value).c_str());
}
