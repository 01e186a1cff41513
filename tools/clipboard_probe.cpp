// The other side of the Windows clipboard, for the Wine tests: puts exact
// formats on it, as another program would, or tells what it holds. One
// process serves a whole test, since each start of a Windows program under
// Wine takes seconds on a busy machine:
//
//   clipboard_probe.exe FOLDER SECONDS
//
// It writes FOLDER\ready, then takes commands in turn: command N is the file
// FOLDER\N.cmd (N = 1, 2, ...), one line of words, and its report goes to
// FOLDER\N.report, which appears whole (written aside, then renamed). The
// harness names a file only once it is whole in the same way. Commands:
//
//   put-units UNIT...
//   put-text BYTE...
//   put-picture
//   dump
//   quit
//
// put-units empties the clipboard and sets CF_UNICODETEXT alone to a block of
// exactly the units given; put-text does the same with CF_TEXT and bytes, and
// put-picture with a 2 x 2 CF_DIB. Each UNIT or BYTE is a hex value, followed
// by *COUNT for a run of COUNT of them (00e9*32767); no 0 is added, so a
// terminator is written like any other unit and a block can do without one.
// dump writes the formats the clipboard offers (in decimal, in its order) and
// the units of its CF_UNICODETEXT, up to the first 0 unit or the block's end,
// as 4-digit hex:
//
//   formats 13 1 7 16
//   units 0061 000d 000a 0062
//
// ("units none" when it offers no CF_UNICODETEXT). A report is "put" after a
// put, "quit" after quit, or "error: ..." when something failed. Another
// program may hold the clipboard open for a moment, so opening it is tried
// for up to SECONDS; the probe also ends when no command comes for SECONDS,
// so a test that went away leaves no probe behind.
#include <windows.h>

#include "write_whole.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <sstream>
#include <string>
#include <vector>

namespace {
// "0061", "00e9*32767": a value with an optional repeat count, for each of
// the words after the command.
bool parseRuns(const std::vector<std::wstring>& words, unsigned limit, std::vector<unsigned>& out) {
    for (size_t i = 1; i < words.size(); ++i) {
        const wchar_t* word = words[i].c_str();
        wchar_t* end = nullptr;
        const unsigned long value = std::wcstoul(word, &end, 16);
        if (end == word || value > limit) return false;
        unsigned long repeat = 1;
        if (*end == L'*') {
            const wchar_t* digits = end + 1;
            repeat = std::wcstoul(digits, &end, 10);
            if (end == digits || repeat == 0) return false;
        }
        if (*end != 0) return false;
        out.insert(out.end(), repeat, static_cast<unsigned>(value));
    }
    return true;
}

bool openClipboard(ULONGLONG deadline) {
    while (!OpenClipboard(nullptr)) {
        if (GetTickCount64() >= deadline) return false;
        Sleep(10);
    }
    return true;
}

// A movable block holding size bytes from data, as SetClipboardData wants it.
HGLOBAL makeBlock(const void* data, size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return nullptr;
    void* bytes = GlobalLock(block);
    if (!bytes) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(bytes, data, size);
    GlobalUnlock(block);
    return block;
}

std::string put(UINT format, const void* data, size_t size, ULONGLONG deadline) {
    HGLOBAL block = makeBlock(data, size);
    if (!block) return "error: no memory block";
    if (!openClipboard(deadline)) {
        GlobalFree(block);
        return "error: the clipboard stayed busy";
    }
    std::string result = "put";
    if (!EmptyClipboard()) {
        result = "error: EmptyClipboard failed";
        GlobalFree(block);
    } else if (!SetClipboardData(format, block)) {
        result = "error: SetClipboardData failed";
        GlobalFree(block);
    }
    CloseClipboard();
    return result;
}

std::string dump(ULONGLONG deadline) {
    if (!openClipboard(deadline)) return "error: the clipboard stayed busy";
    std::string report = "formats";
    char number[16];
    for (UINT format = EnumClipboardFormats(0); format != 0;
         format = EnumClipboardFormats(format)) {
        std::snprintf(number, sizeof number, " %u", format);
        report += number;
    }
    report += "\nunits";
    HANDLE block =
        IsClipboardFormatAvailable(CF_UNICODETEXT) ? GetClipboardData(CF_UNICODETEXT) : nullptr;
    const auto* units = block ? static_cast<const WCHAR*>(GlobalLock(block)) : nullptr;
    if (units) {
        const size_t size = GlobalSize(block) / sizeof(WCHAR);
        for (size_t i = 0; i < size && units[i] != 0; ++i) {
            std::snprintf(number, sizeof number, " %04x", static_cast<unsigned>(units[i]));
            report += number;
        }
        GlobalUnlock(block);
    } else {
        report += " none";
    }
    CloseClipboard();
    return report;
}

// A 2 x 2 picture of 24-bit pixels, rows padded to 4 bytes.
std::vector<unsigned char> picture() {
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = 2;
    header.biHeight = 2;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = 2 * 8;
    std::vector<unsigned char> dib(sizeof header + header.biSizeImage, 0x80);
    std::memcpy(dib.data(), &header, sizeof header);
    return dib;
}

// One command's report.
std::string runCommand(const std::vector<std::wstring>& words, ULONGLONG deadline) {
    if (words.empty()) return "error: empty command";
    const std::wstring& command = words[0];
    const bool bare = words.size() == 1;
    std::vector<unsigned> values;
    if (command == L"put-units") {
        if (!parseRuns(words, 0xffff, values)) return "error: bad units";
        const std::vector<WCHAR> units(values.begin(), values.end());
        return put(CF_UNICODETEXT, units.data(), units.size() * sizeof(WCHAR), deadline);
    }
    if (command == L"put-text") {
        if (!parseRuns(words, 0xff, values)) return "error: bad bytes";
        const std::vector<unsigned char> bytes(values.begin(), values.end());
        return put(CF_TEXT, bytes.data(), bytes.size(), deadline);
    }
    if (command == L"put-picture" && bare) {
        const std::vector<unsigned char> dib = picture();
        return put(CF_DIB, dib.data(), dib.size(), deadline);
    }
    if (command == L"dump" && bare) return dump(deadline);
    if (command == L"quit" && bare) return "quit";
    return "error: unknown command";
}

// The whole file, or false while it is not there.
bool readFile(const std::wstring& path, std::string& out) {
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (!file) return false;
    out.clear();
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        out.append(buffer, n);
    std::fclose(file);
    return true;
}

std::vector<std::wstring> wordsOf(const std::string& line) {
    std::vector<std::wstring> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
        words.emplace_back(word.begin(), word.end());
    return words;
}
} // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc != 3) {
        std::fprintf(stderr, "use: clipboard_probe.exe FOLDER SECONDS\n");
        return 2;
    }
    const std::wstring folder = std::wstring(argv[1]) + L"\\";
    const ULONGLONG wait = 1000 * std::wcstoull(argv[2], nullptr, 10);
    if (!writeWhole(folder + L"ready", "ready\n")) return 2;
    for (unsigned n = 1;; ++n) {
        const std::wstring name = folder + std::to_wstring(n);
        std::string line;
        const ULONGLONG idleEnd = GetTickCount64() + wait;
        while (!readFile(name + L".cmd", line)) {
            if (GetTickCount64() >= idleEnd) return 1;
            Sleep(10);
        }
        const std::string report = runCommand(wordsOf(line), GetTickCount64() + wait);
        if (!writeWhole(name + L".report", report + "\n")) return 2;
        if (report == "quit") return 0;
    }
}
