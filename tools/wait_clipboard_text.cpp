// Waits until the Windows clipboard holds a text, for the Wine tests:
//
//   wait_clipboard_text.exe TEXT-FILE SEEN-FILE SECONDS
//
// Wine takes up a new owner of the X clipboard a moment after it appears, on
// a thread of its own; a program that pastes before that reads the old text.
// This reads the clipboard as a program does (CF_UNICODETEXT, which has Wine
// fetch the text from the X owner) until it equals the UTF-8 text of
// TEXT-FILE, carriage returns aside (Wine adds them before line feeds), or
// SECONDS have passed. SEEN-FILE then gets the text last read, in UTF-8: the
// harness compares the two files, since a loader killed on its way out can
// lose this tool's exit code.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
std::string readFile(const wchar_t* path, bool& ok) {
    std::string bytes;
    FILE* file = _wfopen(path, L"rb");
    ok = file != nullptr;
    if (!file) return bytes;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    ok = !std::ferror(file);
    std::fclose(file);
    return bytes;
}

std::string withoutCarriageReturns(std::string text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

// The clipboard's text in UTF-8; "" when it holds none or is held open elsewhere.
std::string clipboardText() {
    std::string text;
    if (!OpenClipboard(nullptr)) return text;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const wchar_t* wide = data ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr;
    if (wide) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
        if (size > 1) {
            text.resize(static_cast<size_t>(size));
            WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
            text.resize(static_cast<size_t>(size - 1));
        }
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}
} // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc != 4) {
        std::fprintf(stderr, "use: wait_clipboard_text.exe TEXT-FILE SEEN-FILE SECONDS\n");
        return 2;
    }
    bool ok = false;
    const std::string want = withoutCarriageReturns(readFile(argv[1], ok));
    if (!ok) {
        std::fprintf(stderr, "wait_clipboard_text: cannot read %ls\n", argv[1]);
        return 2;
    }
    const ULONGLONG end = GetTickCount64() + 1000 * std::wcstoull(argv[3], nullptr, 10);
    std::string seen = clipboardText();
    while (withoutCarriageReturns(seen) != want && GetTickCount64() < end) {
        Sleep(20);
        seen = clipboardText();
    }
    FILE* file = _wfopen(argv[2], L"wb");
    if (!file) return 2;
    std::fwrite(seen.data(), 1, seen.size(), file);
    std::fclose(file);
    return withoutCarriageReturns(seen) == want ? 0 : 1;
}
