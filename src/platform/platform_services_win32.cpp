// Win32 services for the deliverables. Paths are UTF-8 inside the program and
// go to the wide entry points as UTF-16: the ANSI ones turn every character
// that the code page lacks into "?", and such a path names no file.
#include "platform/platform_services.h"

#include "platform/utf16_text.h"
#include "platform/wide_path.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdlib>

namespace {
bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

DWORD attributesOf(const std::string& path) {
    std::wstring wide;
    if (!widePath(path, wide)) return INVALID_FILE_ATTRIBUTES;
    return GetFileAttributesW(wide.c_str());
}

bool exists(const std::string& path) {
    return attributesOf(path) != INVALID_FILE_ATTRIBUTES;
}

double secondsOf(const FILETIME& time) {
    const ULONGLONG ticks =
        (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<double>(ticks) * 1e-7;
}

bool flushFile(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool ok = FlushFileBuffers(file) != 0;
    return CloseHandle(file) != 0 && ok;
}

// Copies under a scratch name and renames the flushed copy into place, so a copy
// cut short never carries the final name. A copy keeps the source's attributes,
// so the copy is flushed before a read-only attribute is put back on it.
bool copyFileThroughScratch(const std::wstring& from, const std::wstring& to) {
    const std::wstring scratch = to + L".tmp";
    SetFileAttributesW(scratch.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(scratch.c_str());
    if (!CopyFileW(from.c_str(), scratch.c_str(), TRUE)) return false;
    const DWORD attributes = GetFileAttributesW(scratch.c_str());
    const bool readOnly =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (readOnly) SetFileAttributesW(scratch.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    bool ok = flushFile(scratch);
    if (readOnly) SetFileAttributesW(scratch.c_str(), attributes);
    ok = ok && MoveFileExW(scratch.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok) {
        SetFileAttributesW(scratch.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(scratch.c_str());
    }
    return ok;
}

bool moveFile(const std::string& from, const std::string& to, DWORD flags) {
    std::wstring wideFrom, wideTo;
    return widePath(from, wideFrom) && widePath(to, wideTo) &&
           MoveFileExW(wideFrom.c_str(), wideTo.c_str(), flags) != 0;
}
} // namespace

std::string platformExecutableDirectory() {
    std::wstring wide(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, &wide[0], static_cast<DWORD>(wide.size()));
        if (length == 0) return "";
        if (length < wide.size()) {
            wide.resize(length);
            break;
        }
        if (wide.size() >= 32768) return "";
        wide.resize(wide.size() * 2);
    }
    std::string path;
    if (!narrowPath(wide, path)) return "";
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
    DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed == 0) return "";
    std::wstring wide(needed, L'\0');
    DWORD length = GetCurrentDirectoryW(needed, &wide[0]);
    if (length == 0 || length >= needed) return "";
    wide.resize(length);
    std::string path;
    return narrowPath(wide, path) ? path : "";
}

std::vector<std::string> platformCommandLineArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    if (!wide) {
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i] ? argv[i] : "");
        return args;
    }
    // An argument with a character that UTF-8 cannot carry keeps U+FFFD in its
    // place: it then names no folder, and the load says which one it missed.
    for (int i = 0; i < count; ++i) {
        std::string text;
        utf16ToUtf8(unitsOf(wide[i]), text);
        args.push_back(text);
    }
    LocalFree(wide);
    return args;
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

std::FILE* platformOpenFile(const std::string& path, const char* mode) {
    std::wstring widePathText, wideMode;
    if (!widePath(path, widePathText) || !widePath(mode, wideMode)) return nullptr;
    return _wfopen(widePathText.c_str(), wideMode.c_str());
}

bool platformIsRegularFile(const std::string& path) {
    DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool platformMakeDirectory(const std::string& path) {
    std::wstring wide;
    return widePath(path, wide) && CreateDirectoryW(wide.c_str(), nullptr) != 0;
}

bool platformListFiles(const std::string& pattern, std::vector<ListedFile>& files) {
    files.clear();
    std::wstring widePattern;
    if (!widePath(pattern, widePattern)) return false;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(widePattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        // No match, or no such folder: nothing there. Anything else is a folder not read.
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES ||
               error == ERROR_PATH_NOT_FOUND;
    }
    do {
        std::string name;
        // A name that UTF-8 cannot carry cannot be opened again by the caller,
        // and none of the program's own files has one.
        if (!narrowPath(found.cFileName, name)) continue;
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
    } while (FindNextFileW(search, &found));
    // Only the end of the entries stops the search normally; any other error breaks it off.
    const bool whole = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(search);
    return whole;
}

bool platformDeleteFile(const std::string& path) {
    std::wstring wide;
    return widePath(path, wide) && DeleteFileW(wide.c_str()) != 0;
}

bool platformSetReadOnly(const std::string& path, bool readOnly) {
    std::wstring wide;
    if (!widePath(path, wide)) return false;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    DWORD wanted =
        readOnly ? (attributes | FILE_ATTRIBUTE_READONLY) : (attributes & ~FILE_ATTRIBUTE_READONLY);
    if (wanted == 0) wanted = FILE_ATTRIBUTE_NORMAL;
    return SetFileAttributesW(wide.c_str(), wanted) != 0;
}

bool platformRenameFile(const std::string& from, const std::string& to) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the destination exists.
    return moveFile(from, to, MOVEFILE_WRITE_THROUGH);
}

bool platformReplaceFile(const std::string& from, const std::string& to) {
    return moveFile(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

bool platformLinkOrCopyFile(const std::string& from, const std::string& to) {
    std::wstring wideFrom, wideTo;
    if (!widePath(from, wideFrom) || !widePath(to, wideTo)) return false;
    if (!platformIsRegularFile(from) || exists(to)) return false;
    if (CreateHardLinkW(wideTo.c_str(), wideFrom.c_str(), nullptr)) return true;
    return copyFileThroughScratch(wideFrom, wideTo);
}

int platformWriteFileDurably(const std::string& path, const std::string& bytes) {
    std::wstring wide;
    if (!widePath(path, wide)) return -1;
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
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
    // the value is looked for in both and written to both. Names and values
    // here are the program's own ASCII ones.
    if (GetEnvironmentVariableA(name.c_str(), nullptr, 0) != 0 || std::getenv(name.c_str())) return;
    SetEnvironmentVariableA(name.c_str(), value.c_str());
    _putenv((name + "=" + value).c_str());
}
